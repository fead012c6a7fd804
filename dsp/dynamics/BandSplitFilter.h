#pragma once

#include <array>
#include <vector>

// The de-esser's Linkwitz-Riley crossover (24 dB per octave, two cascaded
// topology-preserving state-variable stages), run a block at a time. It computes exactly
// what juce::dsp::LinkwitzRileyFilter computes sample by sample, and the low-pass and
// high-pass pair shares its first stage, which is the same in both.
//
// Threads: prepare on the message thread while stopped; the rest on the audio thread,
// without allocation.
class BandSplitFilter
{
public:
    // Sizes the states for the channels and clears them.
    void prepare (double sampleRate, int numChannels);
    void reset() noexcept;
    // Cut-off in Hz, below half the rate.
    void setCutoffFrequency (float frequencyHz) noexcept;

    // One channel's low and high band of the input (in may be low or high).
    void split (int channel, const float* in, float* low, float* high, int numSamples) noexcept;
    // One channel's high band only, in place, through the high-pass path's states.
    void highPass (int channel, float* samples, int numSamples) noexcept;

    // Takes over the high-pass path's state of another crossover with the same channels.
    void copyHighPassStateFrom (const BandSplitFilter& other) noexcept;

private:
    struct ChannelState
    {
        float s1 = 0.0f, s2 = 0.0f;           // first stage
        std::array<float, 2> s3 {}, s4 {};    // second stages: low-pass, high-pass
    };

    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    double rate = 44100.0;
    std::vector<ChannelState> states;
};
