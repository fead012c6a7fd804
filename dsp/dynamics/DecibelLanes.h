#pragma once

#include "dsp/dynamics/DecibelMath.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZEL_DECIBEL_LANES 1
#endif

#if ZEL_DECIBEL_LANES
// The level conversions of DecibelMath four lanes at a time, each lane with the same
// operations in the same order as the single-sample forms. For the block loops that fold
// them into other per-sample work. Any thread; no state.
namespace DecibelLanes
{
inline __m128 select (__m128 mask, __m128 whenTrue, __m128 whenFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, whenTrue), _mm_andnot_ps (mask, whenFalse));
}

// DecibelMath::fastLog2.
inline __m128 log2 (__m128 x) noexcept
{
    const auto bits = _mm_castps_si128 (x);
    auto exponent = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127)));
    auto mantissa = _mm_castsi128_ps (
        _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000)));

    const auto fold = _mm_cmpgt_ps (mantissa, _mm_set1_ps (1.41421356f));
    mantissa = select (fold, _mm_mul_ps (mantissa, _mm_set1_ps (0.5f)), mantissa);
    exponent = select (fold, _mm_add_ps (exponent, _mm_set1_ps (1.0f)), exponent);

    const auto one = _mm_set1_ps (1.0f);
    const auto t = _mm_div_ps (_mm_sub_ps (mantissa, one), _mm_add_ps (mantissa, one));
    const auto t2 = _mm_mul_ps (t, t);
    auto series = _mm_add_ps (_mm_set1_ps (0.4f), _mm_mul_ps (t2, _mm_set1_ps (0.2857142857f)));
    series = _mm_add_ps (_mm_set1_ps (0.6666666667f), _mm_mul_ps (t2, series));
    series = _mm_add_ps (_mm_set1_ps (2.0f), _mm_mul_ps (t2, series));
    series = _mm_mul_ps (t, series);
    return _mm_add_ps (exponent, _mm_mul_ps (series, _mm_set1_ps (1.44269504089f)));
}

// DecibelMath::fastExp2.
inline __m128 exp2 (__m128 y) noexcept
{
    const auto underflow = _mm_cmplt_ps (y, _mm_set1_ps (-126.0f));
    y = _mm_min_ps (_mm_max_ps (y, _mm_set1_ps (-126.0f)), _mm_set1_ps (127.0f));

    const auto whole = _mm_sub_epi32 (_mm_cvttps_epi32 (_mm_add_ps (y, _mm_set1_ps (128.5f))), _mm_set1_epi32 (128));
    const auto u = _mm_mul_ps (_mm_sub_ps (y, _mm_cvtepi32_ps (whole)), _mm_set1_ps (0.69314718056f));

    auto poly = _mm_add_ps (_mm_set1_ps (0.008333333333f), _mm_mul_ps (u, _mm_set1_ps (0.001388888889f)));
    poly = _mm_add_ps (_mm_set1_ps (0.04166666667f), _mm_mul_ps (u, poly));
    poly = _mm_add_ps (_mm_set1_ps (0.1666666667f), _mm_mul_ps (u, poly));
    poly = _mm_add_ps (_mm_set1_ps (0.5f), _mm_mul_ps (u, poly));
    poly = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (u, poly));
    poly = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (u, poly));

    const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23));
    return _mm_andnot_ps (underflow, _mm_mul_ps (poly, scale));
}

// DecibelMath::gainToDecibels of signed samples (minus infinity for 0).
inline __m128 gainToDecibels (__m128 samples) noexcept
{
    const auto magnitude = _mm_and_ps (samples, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    const auto level = _mm_mul_ps (log2 (magnitude), _mm_set1_ps (DecibelMath::decibelsPerOctave));
    return select (_mm_cmpgt_ps (magnitude, _mm_setzero_ps()), level,
                   _mm_set1_ps (-std::numeric_limits<float>::infinity()));
}

// The block form of DecibelMath::decibelsToGain for four values: offset added first,
// values at or below silence give 0.
inline __m128 decibelsToGain (__m128 values, __m128 offset, __m128 silence) noexcept
{
    const auto gains = exp2 (_mm_mul_ps (_mm_add_ps (values, offset), _mm_set1_ps (DecibelMath::octavesPerDecibel)));
    return _mm_and_ps (_mm_cmpgt_ps (values, silence), gains);
}

// The largest of the four lanes, taken in lane order.
inline float highestLane (__m128 lanes, float highest) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, lanes);
    for (const auto lane : values)
        highest = lane > highest ? lane : highest;
    return highest;
}
} // namespace DecibelLanes
#endif
