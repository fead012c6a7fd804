#pragma once

#include <vector>

// Whole-sample delay of the harmonizer's dry voice, a block at a time: each channel's block
// is written into a ring and the samples `delay` earlier are copied back over it.
//
// Threading: prepare on the message thread while no block is processed; reset, process and
// advance on the audio thread (no allocation).
class HarmonyDryDelay
{
public:
    // Sizes the rings for blocks of up to maximumBlock samples (allocates), then resets.
    void prepare (int numChannels, int delaySamples, int maximumBlock);
    void reset() noexcept;

    // Delays one channel's block in place, at the current position (numSamples at most the
    // prepared block size; channel below the prepared count).
    void process (int channel, float* samples, int numSamples) noexcept;
    // Moves the position on once every channel's block was processed.
    void advance (int numSamples) noexcept;

private:
    std::vector<std::vector<float>> rings;
    int mask = 0;
    int delay = 0;
    int writePosition = 0;
};
