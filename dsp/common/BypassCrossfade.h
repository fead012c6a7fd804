#pragma once

#include <juce_dsp/juce_dsp.h>

// Fades a stage's bypass switch over a short time instead of jumping between the
// processed and the untouched signal. While fully bypassed the stage does not run and the
// block passes bit for bit; while fully on nothing is added to the stage's output.
//
// Use per block: begin (before the stage processes the block; it keeps a dry copy while
// fading), the stage's processing unless begin said bypassed, then end.
// Threads: prepare on the message thread while stopped; the rest on the audio thread,
// without allocation.
class BypassCrossfade
{
public:
    enum class Phase
    {
        bypassed, // do not process; the block is the output
        active,   // process as usual
        fading    // process; end blends in the dry copy
    };

    void prepare (double sampleRate, int maximumBlockSize, int numChannels, bool bypassed, double fadeSeconds = 0.02);

    Phase begin (bool bypass, const juce::dsp::AudioBlock<float>& block) noexcept;
    // True for the first block heard after resting bypassed: the stage starts clean.
    bool startsAgain() const noexcept { return restarting; }
    void end (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fade; // 1 = bypassed
    juce::AudioBuffer<float> dryCopy, fadeCurve;
    bool resting = false, restarting = false, fadingBlock = false;
};
