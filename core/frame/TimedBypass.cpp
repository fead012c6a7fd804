/*
 * Delays the dry signal by the latency and crossfades it with the processed signal. After prepare,
 * a block goes either through processBypassed alone or through alignDry, the processing and
 * finishBlock. alignDry leaves its result in delayedDry, which blendWithDelayedDry reads, so it
 * must run first within the same block.
 */
#include "core/frame/TimedBypass.h"

void TimedBypass::prepare (int numChannels, int maximumBlock, int maximumDelaySamples, double sampleRate,
                           double fadeSeconds, bool bypassed)
{
    delayedDry.setSize (numChannels, maximumBlock, false, true, false);
    dryPathDelay.prepare (numChannels, maximumDelaySamples);
    activeAmount.reset (sampleRate, fadeSeconds);
    activeAmount.setCurrentAndTargetValue (bypassed ? 0.0f : 1.0f);
}

void TimedBypass::processBypassed (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    dryPathDelay.process (buffer, buffer, numChannels, numSamples);
}

juce::dsp::AudioBlock<float> TimedBypass::alignDry (const juce::AudioBuffer<float>& dry, int numChannels,
                                                    int numSamples)
{
    // Borrows delayedDry's memory at this block's length, so numSamples must not exceed the
    // maximumBlock given to prepare.
    juce::AudioBuffer<float> alignedDry (delayedDry.getArrayOfWritePointers(), numChannels, 0, numSamples);
    dryPathDelay.process (dry, alignedDry, numChannels, numSamples);
    return { delayedDry.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples };
}

void TimedBypass::blendWithDelayedDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // The layouts are mono or stereo.
    float* out[2] = {};
    const float* dry[2] = {};
    const auto channels = juce::jmin (numChannels, 2);
    for (int channel = 0; channel < channels; ++channel)
    {
        out[channel] = buffer.getWritePointer (channel);
        dry[channel] = delayedDry.getReadPointer (channel);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        // One step per sample, shared by the channels. With active 0.25, dry 0.4 and processed 0.8
        // the output is 0.4 + 0.25 x 0.4 = 0.5.
        const auto active = activeAmount.getNextValue();
        for (int channel = 0; channel < channels; ++channel)
            out[channel][i] = dry[channel][i] + active * (out[channel][i] - dry[channel][i]);
    }
}
