#pragma once

#include <cstddef>
#include <vector>

namespace ZELaudio
{
// A delay line whose length is a power of two, so every index wraps by masking.
// Allocated on the message thread; read and written by the audio thread.
struct ReverbDelayLine
{
    std::vector<float> samples;
    int writeIndex = 0;
    int mask = 0;

    // Zeroed line of the smallest power of two that holds max(2, minimumLength) samples.
    void allocate (int minimumLength);
    // Zeroes the samples and restarts writing at 0.
    void clear() noexcept;

    float& at (int index) noexcept { return samples[(std::size_t) (index & mask)]; }

    // Copies count samples from index on (wrapping) into destination.
    void read (int index, float* destination, int count) const noexcept;
    // Writes count samples at writeIndex and advances it.
    void write (const float* source, int count) noexcept;
};
} // namespace ZELaudio
