#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

// A 64-bit FNV-1a hash of every sample's bits, channel after channel: renders pinned by it
// show any change of the sound, down to one bit.
namespace RenderHash
{
inline std::uint64_t of (const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (channel, i);
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}
} // namespace RenderHash
