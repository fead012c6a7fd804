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
    // The first numChannels channels at once, side by side (in[c] may be low[c] or high[c]).
    void split (const float* const* in, float* const* low, float* const* high, int numChannels,
                int numSamples) noexcept;
    // One channel's high band only, in place, through the high-pass path's states.
    void highPass (int channel, float* samples, int numSamples) noexcept;
    // The first numChannels channels' high bands at once, in place.
    void highPass (float* const* samples, int numChannels, int numSamples) noexcept;

    // keyFilter's high-pass of the key channels in place, and this crossover's split of
    // the same number of channels, in one pass when both have the same cut-off (the
    // results are those of keyFilter.highPass and split).
    void splitWithKey (BandSplitFilter& keyFilter, float* const* key, const float* const* in, float* const* low,
                       float* const* high, int numChannels, int numSamples) noexcept;

    // Takes over the high-pass path's state of another crossover with the same channels.
    void copyHighPassStateFrom (const BandSplitFilter& other) noexcept;

private:
    struct ChannelState
    {
        float s1 = 0.0f, s2 = 0.0f;           // first stage
        std::array<float, 2> s3 {}, s4 {};    // second stages: low-pass, high-pass
    };

    // Up to this many channels run side by side in one pass.
    static constexpr int maxLanes = 4;
    template <int numLanes>
    void splitLanes (int first, const float* const* in, float* const* low, float* const* high, int numSamples) noexcept;
    template <int numLanes>
    void highPassLanes (int first, float* const* samples, int numSamples) noexcept;
    template <int numChannels>
    void splitWithKeyLanes (BandSplitFilter& keyFilter, float* const* key, const float* const* in, float* const* low,
                            float* const* high, int numSamples) noexcept;
    void snapStates (int first, int numChannels) noexcept;

    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    double rate = 44100.0;
    std::vector<ChannelState> states;
};
