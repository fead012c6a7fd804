#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The slow random level wander of one doubled voice: the gain moves in straight lines
// between random points within +-amount dB, each leg lasting between the shortest and the
// longest period.
//
// Threads: everything on the audio thread, except prepare and setSeed, which run while no
// block is processed.
class DoublerModulator
{
public:
    DoublerModulator();

    // Seeds the random source from the framework's shared generator, stores the rate and
    // returns the gain to unity.
    void prepare (double newSampleRate);
    // Back to unity gain with no leg under way.
    void reset() noexcept;
    // Fixes the random sequence (tests).
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    // Largest deviation in dB (floored at 0).
    void setAmountDb (float newAmountDb) noexcept { amountDb = juce::jmax (0.0f, newAmountDb); }
    float getAmountDb() const noexcept { return amountDb; }

    // The gain factor for the next output sample.
    float nextGain() noexcept;

private:
    juce::Random random;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain;
    double sampleRate = 44100.0;
    float amountDb = 0.5f;
    float shortestPeriodSeconds = 1.5f;
    float longestPeriodSeconds = 4.0f;
};
