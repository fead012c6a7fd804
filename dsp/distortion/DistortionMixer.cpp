/*
 * Blends a delayed copy of the dry signal with the processed one, in two calls per block.
 * pushDrySamples runs each channel through delayChannel into dryBuffer and notes how many samples
 * and channels it stored; mixWetSamples then scales the wet block in place, adds the scaled dry
 * samples and marks them as used. The history and the last allpass output carry over between
 * blocks, so prepare has to size them before the first push.
 */
#include "dsp/distortion/DistortionMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double volumeRampSeconds = 0.05;
}

DistortionMixer::DistortionMixer (int maximumWetLatencySamples) : maximumDelay (juce::jmax (0, maximumWetLatencySamples))
{
    setWetLatency (0.0f);
    updateVolumes();
    reset();
}

void DistortionMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    const auto numChannels = (int) spec.numChannels;
    historyStride = maximumDelay + (int) spec.maximumBlockSize;
    history.assign ((size_t) (numChannels * historyStride), 0.0f);
    lastOutput.assign ((size_t) numChannels, 0.0f);
    dryBuffer.setSize (numChannels, (int) spec.maximumBlockSize, false, false, true);
    updateVolumes();
    // Has to follow the sample rate change, because reset turns the ramp time into a step count:
    // 0.05 s at 48000 Hz is 2400 steps.
    reset();
}

void DistortionMixer::reset()
{
    dryVolume.reset (sampleRate, volumeRampSeconds);
    wetVolume.reset (sampleRate, volumeRampSeconds);
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (lastOutput.begin(), lastOutput.end(), 0.0f);
    drySamplesHeld = 0;
}

void DistortionMixer::setWetMixProportion (float wetProportion)
{
    mix = juce::jlimit (0.0f, 1.0f, wetProportion);
    updateVolumes();
}

void DistortionMixer::updateVolumes()
{
    dryVolume.setTargetValue (1.0f - mix);
    wetVolume.setTargetValue (mix);
}

void DistortionMixer::setWetLatency (float wetLatencySamples)
{
    // The split of juce::dsp::DelayLine's Thiran form: a fraction below 0.618 borrows a
    // whole sample, so the allpass coefficient stays stable.
    delay = juce::jlimit (0.0f, (float) maximumDelay, wetLatencySamples);
    delayWhole = (int) std::floor (delay);
    delayFraction = delay - (float) delayWhole;
    if (delayFraction < 0.618f && delayWhole >= 1)
    {
        delayFraction++;
        delayWhole--;
    }
    // A latency of 3.25 becomes 2 whole samples plus 1.25, so alpha is -0.25 / 2.25, about -0.11.
    // A latency of 4 becomes 3 plus 1 with alpha 0, a pure delay. Only a delay of 0 leaves
    // delayFraction at 0, which is what delayChannel tests for.
    alpha = (1 - delayFraction) / (1 + delayFraction);
}

void DistortionMixer::delayChannel (const float* in, float* out, int numSamples, int channel)
{
    auto* h = history.data() + (size_t) (channel * historyStride);
    auto* current = h + maximumDelay;
    // The input goes into the history even when there is no delay, so a latency set later finds
    // real past samples.
    std::copy (in, in + numSamples, current);

    auto v = lastOutput[(size_t) channel];
    if (delayFraction == 0.0f)
    {
        // No delay at all: each output is its input.
        std::copy (in, in + numSamples, out);
        if (numSamples > 0)
            v = out[numSamples - 1];
    }
    else
    {
        // value1 is the input delayWhole samples ago, value2 the one before it.
        const auto* value1 = current - delayWhole;
        // The split in setWetLatency keeps delayWhole + 1 within maximumDelay here, so value2
        // never points before the channel's history.
        const auto* value2 = value1 - 1;
        for (int i = 0; i < numSamples; ++i)
        {
            v = value2[i] + alpha * (value1[i] - v);
            out[i] = v;
        }
    }
    lastOutput[(size_t) channel] = v;

    // Keep the newest maximumDelay inputs in front of the next block.
    std::memmove (h, h + numSamples, (size_t) maximumDelay * sizeof (float));
}

void DistortionMixer::pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples)
{
    jassert (drySamples.getNumChannels() <= (size_t) dryBuffer.getNumChannels());
    jassert (drySamples.getNumSamples() <= (size_t) dryBuffer.getNumSamples());
    dryChannels = juce::jmin (drySamples.getNumChannels(), (size_t) dryBuffer.getNumChannels());
    drySamplesHeld = juce::jmin (drySamples.getNumSamples(), (size_t) dryBuffer.getNumSamples());
    for (size_t channel = 0; channel < dryChannels; ++channel)
        delayChannel (drySamples.getChannelPointer (channel), dryBuffer.getWritePointer ((int) channel),
                      (int) drySamplesHeld, (int) channel);
}

void DistortionMixer::mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock)
{
    inOutBlock.multiplyBy (wetVolume);
    jassert (inOutBlock.getNumSamples() <= drySamplesHeld);
    const auto numSamples = juce::jmin (inOutBlock.getNumSamples(), drySamplesHeld);
    auto dry = juce::dsp::AudioBlock<float> (dryBuffer)
                   .getSubsetChannelBlock (0, juce::jmin (inOutBlock.getNumChannels(), dryChannels))
                   .getSubBlock (0, numSamples);
    dry.multiplyBy (dryVolume);
    inOutBlock.getSubBlock (0, numSamples).add (dry);
    // Each push is mixed once: a second mix without a new push would add no dry signal.
    drySamplesHeld = 0;
}
