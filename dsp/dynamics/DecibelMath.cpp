#include "dsp/dynamics/DecibelMath.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZEL_DECIBEL_MATH_SSE2 1
#endif

namespace DecibelMath
{
#if ZEL_DECIBEL_MATH_SSE2
namespace
{
__m128 select (__m128 mask, __m128 whenTrue, __m128 whenFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, whenTrue), _mm_andnot_ps (mask, whenFalse));
}

// The same steps as fastLog2, four lanes at once.
__m128 log2Lanes (__m128 x) noexcept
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

// The same steps as fastExp2, four lanes at once.
__m128 exp2Lanes (__m128 y) noexcept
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
} // namespace
#endif

float gainToDecibels (const float* input, float* output, int numSamples) noexcept
{
    auto highest = -std::numeric_limits<float>::infinity();
    int i = 0;

#if ZEL_DECIBEL_MATH_SSE2
    const auto signMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto minusInfinity = _mm_set1_ps (-std::numeric_limits<float>::infinity());
    auto highestLanes = minusInfinity;
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto magnitude = _mm_and_ps (_mm_loadu_ps (input + i), signMask);
        const auto level = _mm_mul_ps (log2Lanes (magnitude), _mm_set1_ps (decibelsPerOctave));
        const auto result = select (_mm_cmpgt_ps (magnitude, _mm_setzero_ps()), level, minusInfinity);
        _mm_storeu_ps (output + i, result);
        highestLanes = _mm_max_ps (highestLanes, result);
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, highestLanes);
    for (const auto lane : lanes)
        highest = lane > highest ? lane : highest;
#endif

    for (; i < numSamples; ++i)
    {
        output[i] = gainToDecibels (input[i]);
        highest = output[i] > highest ? output[i] : highest;
    }
    return highest;
}

void decibelsToGain (const float* input, float* output, int numSamples, float offsetDb,
                     float silenceAtOrBelowDb) noexcept
{
    int i = 0;

#if ZEL_DECIBEL_MATH_SSE2
    const auto offset = _mm_set1_ps (offsetDb);
    const auto scale = _mm_set1_ps (octavesPerDecibel);
    const auto silence = _mm_set1_ps (silenceAtOrBelowDb);
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto values = _mm_loadu_ps (input + i);
        const auto gains = exp2Lanes (_mm_mul_ps (_mm_add_ps (values, offset), scale));
        _mm_storeu_ps (output + i, _mm_and_ps (_mm_cmpgt_ps (values, silence), gains));
    }
#endif

    for (; i < numSamples; ++i)
        output[i] = input[i] > silenceAtOrBelowDb ? decibelsToGain (input[i] + offsetDb) : 0.0f;
}
} // namespace DecibelMath
