/*
 * Mixes a stage's output with its untouched input while a linear fade value moves between 0
 * (processed) and 1 (bypassed). begin advances the fade and picks the phase; end blends only after
 * a fading begin and needs a block of the same size.
 */
#include "dsp/common/BypassCrossfade.h"

void BypassCrossfade::prepare (double sampleRate, int maximumBlockSize, int numChannels, bool bypassed,
                               double fadeSeconds)
{
    // At 48 kHz and 0.02 s the fade takes 960 steps.
    fade.reset (juce::jmax (1, (int) std::floor (sampleRate * fadeSeconds)));
    fade.setCurrentAndTargetValue (bypassed ? 1.0f : 0.0f);
    const auto maximumBlock = juce::jmax (1, maximumBlockSize);
    dryCopy.setSize (juce::jmax (1, numChannels), maximumBlock);
    fadeCurve.setSize (1, maximumBlock);
    resting = bypassed;
    restarting = false;
    fadingBlock = false;
}

BypassCrossfade::Phase BypassCrossfade::begin (bool bypass, const juce::dsp::AudioBlock<float>& block) noexcept
{
    fade.setTargetValue (bypass ? 1.0f : 0.0f);
    restarting = false;
    fadingBlock = false;
    // The exact compare works because the smoother lands on its target when a ramp ends.
    if (! fade.isSmoothing() && fade.getCurrentValue() == 1.0f)
    {
        resting = true;
        return Phase::bypassed;
    }
    restarting = resting;
    resting = false;

    const auto numSamples = (int) block.getNumSamples();
    // A block larger than the prepared buffers is not blended, since growing them would allocate;
    // skip still moves the fade on in time.
    if (! fade.isSmoothing() || numSamples > dryCopy.getNumSamples()
        || block.getNumChannels() > (size_t) dryCopy.getNumChannels())
    {
        fade.skip (numSamples);
        return Phase::active;
    }

    // Stored once so that all channels share one curve; drawing values per channel would advance
    // the fade too far.
    auto* curve = fadeCurve.getWritePointer (0);
    for (int i = 0; i < numSamples; ++i)
        curve[i] = fade.getNextValue();
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        dryCopy.copyFrom ((int) channel, 0, block.getChannelPointer (channel), numSamples);
    fadingBlock = true;
    return Phase::fading;
}

void BypassCrossfade::end (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! fadingBlock)
        return;
    fadingBlock = false;

    const auto numSamples = (int) block.getNumSamples();
    const auto* curve = fadeCurve.getReadPointer (0);
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* out = block.getChannelPointer (channel);
        const auto* dry = dryCopy.getReadPointer ((int) channel);
        // At curve 0.25, a processed 1.0 and a dry 0.2 give 1.0 - 0.8 * 0.25 = 0.8.
        for (int i = 0; i < numSamples; ++i)
            out[i] += (dry[i] - out[i]) * curve[i];
    }
}
