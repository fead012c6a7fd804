#include "dsp/common/NonFiniteGuard.h"

#include <cstring>

// The scan compiled twice, for the baseline and for AVX2. Not under ThreadSanitizer: its
// runtime is not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_GUARD_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ZEL_GUARD_WIDE_CLONES
#endif

namespace NonFiniteGuard
{
ZEL_GUARD_WIDE_CLONES bool containsNonFinite (const float* samples, size_t numSamples) noexcept
{
    // NaN and infinity are the magnitudes from an all-ones exponent up; the scan keeps the
    // largest magnitude's bits and vectorises.
    constexpr std::uint32_t magnitudeMask = 0x7fffffffu, infinityBits = 0x7f800000u;
    std::uint32_t largest = 0;
    for (size_t i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        const auto magnitude = bits & magnitudeMask;
        largest = magnitude > largest ? magnitude : largest;
    }
    return largest >= infinityBits;
}

bool containsNonFinite (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        if (containsNonFinite (block.getChannelPointer (channel), block.getNumSamples()))
            return true;
    return false;
}

bool zeroNonFinite (float* samples, size_t numSamples) noexcept
{
    if (! containsNonFinite (samples, numSamples))
        return false;
    for (size_t i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
    return true;
}

bool zeroNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    bool found = false;
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        found = zeroNonFinite (block.getChannelPointer (channel), block.getNumSamples()) || found;
    return found;
}
} // namespace NonFiniteGuard
