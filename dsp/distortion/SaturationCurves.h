#pragma once

#include <cmath>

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

// The value at rest is taken off, so a bias adds no offset to silence.
inline float fuzzTerm (float b)
{
    return saturate (std::tanh (b));
}

inline float fuzz (float x, float b, float rest)
{
    return saturate (std::tanh (x + b)) - rest;
}
} // namespace SaturationCurves
