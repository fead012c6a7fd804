#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_SATURATION_SSE 1
#else
#define ZEL_SATURATION_SSE 0
#endif

// The static curves of the oversampled distortion models. x is the driven sample, b the
// bias (0 = symmetric). Each curve also takes its bias term, the part that depends on b
// alone (see the ...Term functions), so a steady bias costs no transcendental per sample.
// Every curve maps silence to silence.
namespace SaturationCurves
{
// Saturating exponential: 1 - e^-u above 0, e^u - 1 below.
inline float saturate (float u)
{
    return u > 0.0f ? 1.0f - std::exp (-u) : std::exp (u) - 1.0f;
}

inline float softClipperTerm (float b)
{
    return saturate (b);
}

// (2/pi) atan (x pi/2) at bias 0; a bias stretches one polarity and compresses the
// result to keep the peak bounded.
inline float softClipper (float x, float t)
{
    const auto s = 1.0f + std::abs (t);
    auto v = x * 1.5708f * s;
    if (t > 0.0f && v > 0.0f)
        v *= 1.0f + t;
    if (t <= 0.0f && v < 0.0f)
        v *= 1.0f - t;
    return std::atan (v) * 0.63661975f / s;
}

inline float tubeTerm (float b)
{
    return saturate (b);
}

inline float tube (float x, float b, float rest)
{
    return saturate (x + b) - rest;
}

// e^x for x <= 0 (about 1 ulp; x below -87 gives about 1.6e-38): x = n ln 2 + r with
// |r| <= ln 2 / 2, a degree-6 series for e^r, 2^n put into the exponent bits. The same
// steps run four at a time in fuzzCurves below, so both give the same bits.
namespace ExpConstants
{
constexpr float lowest = -87.0f;
constexpr float roundingShift = 12582912.0f; // 1.5 x 2^23: adding it rounds to a whole number
constexpr float log2e = 1.44269504088896341f, ln2High = 0.693359375f, ln2Low = 2.12194440e-4f;
constexpr float p0 = 1.9875691500e-4f, p1 = 1.3981999507e-3f, p2 = 8.3334519073e-3f, p3 = 4.1665795894e-2f,
                p4 = 1.6666665459e-1f, p5 = 5.0000001201e-1f;
} // namespace ExpConstants

inline float expOfNonPositive (float x)
{
    using namespace ExpConstants;
    x = std::max (x, lowest);
    const auto n = (x * log2e + roundingShift) - roundingShift;
    const auto r = (x - n * ln2High) + n * ln2Low;
    auto p = p0;
    p = p * r + p1;
    p = p * r + p2;
    p = p * r + p3;
    p = p * r + p4;
    p = p * r + p5;
    p = (p * r) * r + r + 1.0f;
    const auto exponent = ((int) n + 127) << 23;
    float scale;
    static_assert (sizeof (scale) == sizeof (exponent), "float and int differ in size");
    std::memcpy (&scale, &exponent, sizeof (scale));
    return p * scale;
}

// saturate (tanh (v)): both curves are odd, so they run on |v| and take its sign back.
inline float fuzzCurve (float v)
{
    const auto a = std::fabs (v);
    const auto e = expOfNonPositive (-2.0f * a);
    const auto t = (1.0f - e) / (1.0f + e); // tanh a
    return std::copysign (1.0f - expOfNonPositive (-t), v);
}

#if ZEL_SATURATION_SSE
inline __m128 expOfNonPositive (__m128 x)
{
    using namespace ExpConstants;
    const auto set = [] (float value) { return _mm_set1_ps (value); };
    x = _mm_max_ps (x, set (lowest));
    const auto n = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (x, set (log2e)), set (roundingShift)), set (roundingShift));
    const auto r = _mm_add_ps (_mm_sub_ps (x, _mm_mul_ps (n, set (ln2High))), _mm_mul_ps (n, set (ln2Low)));
    auto p = set (p0);
    p = _mm_add_ps (_mm_mul_ps (p, r), set (p1));
    p = _mm_add_ps (_mm_mul_ps (p, r), set (p2));
    p = _mm_add_ps (_mm_mul_ps (p, r), set (p3));
    p = _mm_add_ps (_mm_mul_ps (p, r), set (p4));
    p = _mm_add_ps (_mm_mul_ps (p, r), set (p5));
    p = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_mul_ps (p, r), r), r), set (1.0f));
    const auto exponent = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (n), _mm_set1_epi32 (127)), 23);
    return _mm_mul_ps (p, _mm_castsi128_ps (exponent));
}
#endif

// fuzzCurve (x[i] + b) - rest for count values in place.
inline void fuzzCurves (float* x, size_t count, float b, float rest)
{
    size_t i = 0;
#if ZEL_SATURATION_SSE
    const auto signMask = _mm_set1_ps (-0.0f), one = _mm_set1_ps (1.0f);
    const auto bias = _mm_set1_ps (b), offset = _mm_set1_ps (rest);
    for (; i + 4 <= count; i += 4)
    {
        const auto v = _mm_add_ps (_mm_loadu_ps (x + i), bias);
        const auto a = _mm_andnot_ps (signMask, v);
        const auto e = expOfNonPositive (_mm_mul_ps (_mm_set1_ps (-2.0f), a));
        const auto t = _mm_div_ps (_mm_sub_ps (one, e), _mm_add_ps (one, e));
        const auto y = _mm_sub_ps (one, expOfNonPositive (_mm_xor_ps (t, signMask)));
        const auto signed_ = _mm_or_ps (_mm_andnot_ps (signMask, y), _mm_and_ps (signMask, v));
        _mm_storeu_ps (x + i, _mm_sub_ps (signed_, offset));
    }
#endif
    for (; i < count; ++i)
        x[i] = fuzzCurve (x[i] + b) - rest;
}

// The value at rest is taken off, so a bias adds no offset to silence.
inline float fuzzTerm (float b)
{
    return fuzzCurve (b);
}

inline float fuzz (float x, float b, float rest)
{
    return fuzzCurve (x + b) - rest;
}
} // namespace SaturationCurves
