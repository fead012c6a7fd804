#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Fast level conversions for the per-sample loops of the dynamics processors.
// Both stay within about 1e-5 dB of the exact std::log10 / std::pow forms over the whole
// normal float range. The block forms use SSE2 where available and give the same values
// as the single-sample forms. Any thread; no state.
namespace DecibelMath
{
inline std::int32_t bitsOf (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline float floatOf (std::int32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// The largest magnitude of a run as the bits of a non-negative float, which order as the
// values do (infinities, then NaNs, above every finite value); 0 for an empty run.
#if defined(__GNUC__)
__attribute__ ((always_inline))
#endif
inline std::int32_t largestMagnitudeBits (const float* input, int numSamples) noexcept
{
    std::int32_t result = 0;
    int i = 0;
#if defined(__GNUC__)
    typedef std::int32_t Bits __attribute__ ((vector_size (32)));
    Bits largest {};
    for (; i + 8 <= numSamples; i += 8)
    {
        Bits bits;
        __builtin_memcpy (&bits, input + i, sizeof (bits));
        bits &= 0x7fffffff;
        largest = largest > bits ? largest : bits;
    }
    for (int k = 0; k < 8; ++k)
        result = result > largest[k] ? result : largest[k];
#endif
    for (; i < numSamples; ++i)
    {
        const auto bits = bitsOf (input[i]) & 0x7fffffff;
        result = result > bits ? result : bits;
    }
    return result;
}

// log2 of a positive normal float.
inline float fastLog2 (float x) noexcept
{
    const auto bits = bitsOf (x);
    auto exponent = (float) (((bits >> 23) & 0xff) - 127);
    auto mantissa = floatOf ((bits & 0x007fffff) | 0x3f800000); // 1 <= m < 2

    // Fold the mantissa into [sqrt 0.5, sqrt 2) so the series below converges fast.
    if (mantissa > 1.41421356f)
    {
        mantissa *= 0.5f;
        exponent += 1.0f;
    }

    // ln m = 2 atanh t with t = (m - 1) / (m + 1), |t| <= 0.1716.
    const auto t = (mantissa - 1.0f) / (mantissa + 1.0f);
    const auto t2 = t * t;
    const auto series = t * (2.0f + t2 * (0.6666666667f + t2 * (0.4f + t2 * 0.2857142857f)));
    return exponent + series * 1.44269504089f;
}

// 2^y for y in [-126, 127]; values below give 0, values above are clamped.
inline float fastExp2 (float y) noexcept
{
    const bool underflow = y < -126.0f;
    y = y > -126.0f ? y : -126.0f;
    y = y < 127.0f ? y : 127.0f;

    // Nearest integer by truncation of a positive number (no rounding instructions needed).
    const auto whole = (std::int32_t) (y + 128.5f) - 128;
    const auto u = (y - (float) whole) * 0.69314718056f; // |u| <= 0.3466

    const auto poly = 1.0f
                      + u * (1.0f
                             + u * (0.5f
                                    + u * (0.1666666667f
                                           + u * (0.04166666667f + u * (0.008333333333f + u * 0.001388888889f)))));
    return underflow ? 0.0f : poly * floatOf ((whole + 127) << 23);
}

constexpr float decibelsPerOctave = 6.02059991328f; // 20 log10 2
constexpr float octavesPerDecibel = 0.16609640474f; // 1 / (20 log10 2)

// 20 log10 |x|; minus infinity for 0.
inline float gainToDecibels (float x) noexcept
{
    const auto magnitude = std::abs (x);
    return magnitude > 0.0f ? fastLog2 (magnitude) * decibelsPerOctave : -std::numeric_limits<float>::infinity();
}

// 10^(dB / 20); 0 for minus infinity and anything below about -758 dB.
inline float decibelsToGain (float decibels) noexcept
{
    return fastExp2 (decibels * octavesPerDecibel);
}

// Block forms. gainToDecibels returns the highest level of the block (minus infinity
// for an empty or silent one). decibelsToGain adds offsetDb to every value first; values
// at or below silenceAtOrBelowDb (before the offset) give 0.
float gainToDecibels (const float* input, float* output, int numSamples) noexcept;
void decibelsToGain (const float* input, float* output, int numSamples, float offsetDb,
                     float silenceAtOrBelowDb = -std::numeric_limits<float>::infinity()) noexcept;
} // namespace DecibelMath
