#pragma once

#include <cmath>
#include <cstring>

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

// e^x for x <= 0 (about 1 ulp; x below -87 gives about 1.6e-38), branch-free so that a
// loop of them vectorises: x = n ln 2 + r with |r| <= ln 2 / 2, a degree-6 series for
// e^r, 2^n put into the exponent bits.
inline float expOfNonPositive (float x)
{
    x = x < -87.0f ? -87.0f : x;
    constexpr float roundingShift = 12582912.0f; // 1.5 x 2^23: adding it rounds to a whole number
    const auto n = (x * 1.44269504088896341f + roundingShift) - roundingShift;
    const auto r = (x - n * 0.693359375f) + n * 2.12194440e-4f;
    auto p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * r * r + r + 1.0f;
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
