#include "dsp/common/NonFiniteGuard.h"

#include <cstring>

namespace NonFiniteGuard
{
bool containsNonFinite (const float* samples, size_t numSamples) noexcept
{
    // An all-ones exponent marks NaN and infinity; the scan vectorises.
    constexpr std::uint32_t exponentMask = 0x7f800000u;
    std::uint32_t found = 0;
    for (size_t i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        found |= (std::uint32_t) ((bits & exponentMask) == exponentMask);
    }
    return found != 0;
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
