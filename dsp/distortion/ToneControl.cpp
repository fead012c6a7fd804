/*
 * Runs each channel through a low shelf and then a high shelf whose gains are equal and opposite.
 * Both channels share one pair of designs, while each filter keeps its own state. Preparing resets
 * the filters to the new design, whereas a tone change during processing makes them glide there.
 */
#include "dsp/distortion/ToneControl.h"

#include "dsp/common/DesignUnits.h"

namespace
{
constexpr float highShelfHz = 2000.0f;
constexpr float lowShelfHz = 200.0f;
constexpr float shelfQ = 0.71f;
constexpr double glideSeconds = 0.01;
// The state threshold of juce::dsp::IIR::Filter, which this stage used to run.
constexpr float flushLimit = 1.0e-8f;
} // namespace

ToneControl::ToneControl()
{
    designFilters (tone.load());
    clearState();
}

void ToneControl::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // At 48000 Hz this gives 0.01 * 48000 = 480 samples; the floor of 1 keeps the glide length
    // from reaching zero.
    rampSamples = juce::jmax (1, juce::roundToInt (glideSeconds * sampleRate));
    // Must come before clearState, which resets every filter from designs.
    designFilters (tone.load());
    clearState();
}

void ToneControl::clearState()
{
    for (auto& channel : filters)
        for (size_t stage = 0; stage < channel.size(); ++stage)
            channel[stage].reset (designs[stage]);
}

void ToneControl::designFilters (float t)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto highHz = DesignUnits::clampDesignFrequency (highShelfHz, sampleRate, 0.0f);
    const auto lowHz = DesignUnits::clampDesignFrequency (lowShelfHz, sampleRate, 0.0f);
    // The tone is negated here: t = 2 gives -2 dB below and +2 dB above.
    designs[0] = SmoothedBiquad::normalise (
        Design::makeLowShelf (sampleRate, lowHz, shelfQ, DesignUnits::gainFromDecibels (-t)));
    designs[1] = SmoothedBiquad::normalise (
        Design::makeHighShelf (sampleRate, highHz, shelfQ, DesignUnits::gainFromDecibels (t)));
    designedTone = t;
    designedRate = sampleRate;
}

void ToneControl::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Read once, so the comparison and the design use the same value even if setToneDb runs
    // meanwhile.
    const auto t = tone.load();
    if (t != designedTone || sampleRate != designedRate)
    {
        designFilters (t);
        for (auto& channel : filters)
            for (size_t stage = 0; stage < channel.size(); ++stage)
                channel[stage].moveTo (designs[stage], rampSamples);
    }

    auto& block = context.getOutputBlock();
    // Channels past the second are left unchanged.
    const auto numChannels = juce::jmin (block.getNumChannels(), filters.size());
    for (size_t channel = 0; channel < numChannels; ++channel)
        for (auto& filter : filters[channel])
            filter.process (block.getChannelPointer (channel), block.getNumSamples(), flushLimit);
}
