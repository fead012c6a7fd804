#pragma once

#include "core/DryPathDelay.h"

#include <juce_dsp/juce_dsp.h>

// Bypass that keeps timing: the dry input is delayed by the reported latency, a bypassed
// block leaves as that delayed input, and switching crossfades between the processed and
// the delayed dry signal. Audio thread: everything but prepare.
class TimedBypass
{
public:
    // Off the audio thread.
    void prepare (int numChannels, int maximumBlock, int maximumDelaySamples, double sampleRate,
                  double fadeSeconds, bool bypassed);

    void setDelay (int delaySamples) { dryPathDelay.setDelay (delaySamples); }

    // Sets the fade's target; true when the block is wholly bypassed (no fade running).
    bool startBlock (bool bypassRequested)
    {
        activeAmount.setTargetValue (bypassRequested ? 0.0f : 1.0f);
        return bypassRequested && ! activeAmount.isSmoothing();
    }

    // A wholly bypassed block: the input leaves delayed by the latency.
    void processBypassed (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

    // Delays dry into the aligned dry buffer and returns a view of it.
    juce::dsp::AudioBlock<float> alignDry (const juce::AudioBuffer<float>& dry, int numChannels, int numSamples);

    // After processing: blends towards the aligned dry while the fade runs or rests at bypass.
    void finishBlock (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
    {
        if (activeAmount.isSmoothing() || activeAmount.getTargetValue() < 1.0f)
            blendWithDelayedDry (buffer, numChannels, numSamples);
    }

private:
    void blendWithDelayedDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

    juce::AudioBuffer<float> delayedDry;
    DryPathDelay dryPathDelay;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> activeAmount;
};
