/*
 * Bends samples through one of two curves whose coefficients are derived once per call from the
 * threshold, so that a lower threshold bends harder. Both curves treat positive and negative
 * samples differently and mix the bent signal with the dry one. No state is kept between calls.
 * Where SSE2 is available, groups of four samples go first and a scalar loop finishes the rest, so
 * a change to one form of a curve has to be made in the other too.
 */
#include "dsp/dynamics/CompressorSaturation.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZEL_SATURATION_SSE2 1
#endif

namespace
{
// atan within two units in the last place of a float (Cephes' atanf: a reduction to
// |x| <= tan (pi / 8) and an odd polynomial), written without branches so the compiler
// can run it four samples at a time.
inline float fastAtan (float x) noexcept
{
    constexpr float tan3PiOver8 = 2.414213562373095f;
    constexpr float tanPiOver8 = 0.4142135623730950f;
    const auto magnitude = std::abs (x);
    const bool far = magnitude > tan3PiOver8;
    const bool middle = ! far && magnitude > tanPiOver8;
    // Above tan (3 pi / 8), atan (x) = pi / 2 + atan (-1 / x); in the middle range it is pi / 4 +
    // atan ((x - 1) / (x + 1)). For x = 3 the reduced value is -1/3 and the result 1.5708 - 0.3217
    // = 1.2490. The inner test keeps the divisor nonzero even if all arms are evaluated.
    const auto reduced = far ? -1.0f / (magnitude > 0.0f ? magnitude : 1.0f)
                             : (middle ? (magnitude - 1.0f) / (magnitude + 1.0f) : magnitude);
    const auto offset = far ? 1.5707963267948966f : (middle ? 0.7853981633974483f : 0.0f);
    const auto z = reduced * reduced;
    const auto polynomial
        = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * reduced
          + reduced;
    const auto result = offset + polynomial;
    // The steps above used the magnitude; atan is odd, so a negative input only flips the sign.
    return x < 0.0f ? -result : result;
}

#if ZEL_SATURATION_SSE2
// fastAtan on four lanes, with the same operations in the same order.
inline __m128 fastAtan4 (__m128 x) noexcept
{
    const auto signBit = _mm_set1_ps (-0.0f);
    const auto magnitude = _mm_andnot_ps (signBit, x);
    const auto one = _mm_set1_ps (1.0f);
    const auto far = _mm_cmpgt_ps (magnitude, _mm_set1_ps (2.414213562373095f));
    const auto middle = _mm_andnot_ps (far, _mm_cmpgt_ps (magnitude, _mm_set1_ps (0.4142135623730950f)));
    // The division runs in all four lanes, so lanes outside the far range divide by 1 rather than
    // by a magnitude that may be zero.
    const auto safeMagnitude = _mm_or_ps (_mm_and_ps (far, magnitude), _mm_andnot_ps (far, one));
    const auto farReduced = _mm_div_ps (_mm_set1_ps (-1.0f), safeMagnitude);
    const auto middleReduced = _mm_div_ps (_mm_sub_ps (magnitude, one), _mm_add_ps (magnitude, one));
    const auto reduced = _mm_or_ps (_mm_and_ps (far, farReduced),
                                    _mm_andnot_ps (far, _mm_or_ps (_mm_and_ps (middle, middleReduced),
                                                                   _mm_andnot_ps (middle, magnitude))));
    // A lane in neither range is masked to zero bits, which is the offset 0 it needs.
    const auto offset = _mm_or_ps (_mm_and_ps (far, _mm_set1_ps (1.5707963267948966f)),
                                   _mm_and_ps (middle, _mm_set1_ps (0.7853981633974483f)));
    const auto z = _mm_mul_ps (reduced, reduced);
    auto p = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (8.05374449538e-2f), z), _mm_set1_ps (1.38776856032e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, z), _mm_set1_ps (1.99777106478e-1f));
    p = _mm_sub_ps (_mm_mul_ps (p, z), _mm_set1_ps (3.33329491539e-1f));
    p = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (p, z), reduced), reduced);
    const auto result = _mm_add_ps (offset, p);
    const auto negative = _mm_cmplt_ps (x, _mm_setzero_ps());
    return _mm_or_ps (_mm_and_ps (negative, _mm_xor_ps (result, signBit)), _mm_andnot_ps (negative, result));
}
#endif
} // namespace

namespace CompressorSaturation
{
void applyAnalogue (float* samples, int numSamples, float thresholdDb) noexcept
{
    // d falls as the threshold rises: 0.7 at -60 dB, 0.4 at -30 dB, 0.1 at 0 dB. At -30 dB this
    // gives a3 = 0.42, a2 = 0.18, t = 0.644 and w = 0.89.
    const auto d = 0.4f - (thresholdDb + 30.0f) * 0.3f / 30.0f;
    const auto a3 = (d + 1.0f) * 0.3f;
    const auto a2 = (0.5f * d + 1.0f) * 0.15f;
    const auto t = (1.0f - 0.2f * d) * 0.7f;
    const auto w = 0.1f * d + 0.85f;
    const auto headroom = 1.0f - t;
    const auto inverseHeadroom = 1.0f / headroom;

    const auto curve = [=] (float x) {
        const auto x2 = x * x;
        auto y = x - a3 * x2 * x;
        // The square term is added on the positive side only, which makes the curve asymmetric: at
        // -30 dB an input of 0.5 gives y = 0.4925, but -0.5 gives -0.4475.
        if (y > 0.0f)
            y += a2 * x2;
        // tanh has slope 1 at zero, so the limited part joins at t without a step or a kink and
        // levels off towards 1.
        if (y > t)
            y = std::tanh ((y - t) * inverseHeadroom) * headroom + t;
        else if (y < -t)
            y = std::tanh ((y + t) * inverseHeadroom) * headroom - t;
        return (1.0f - w) * x + w * y;
    };

    int i = 0;
#if ZEL_SATURATION_SSE2
    // Four samples at a time, the same operations; a group with a sample in the tanh region
    // takes the scalar curve.
    const auto a3Lanes = _mm_set1_ps (a3), a2Lanes = _mm_set1_ps (a2), tLanes = _mm_set1_ps (t);
    const auto dryLanes = _mm_set1_ps (1.0f - w), wetLanes = _mm_set1_ps (w);
    const auto signBit = _mm_set1_ps (-0.0f);
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        const auto x2 = _mm_mul_ps (x, x);
        auto y = _mm_sub_ps (x, _mm_mul_ps (_mm_mul_ps (a3Lanes, x2), x));
        const auto positive = _mm_cmpgt_ps (y, _mm_setzero_ps());
        y = _mm_or_ps (_mm_and_ps (positive, _mm_add_ps (y, _mm_mul_ps (a2Lanes, x2))), _mm_andnot_ps (positive, y));
        // Nothing of this group has been stored yet, so the scalar curve still reads the original
        // samples.
        if (_mm_movemask_ps (_mm_cmpgt_ps (_mm_andnot_ps (signBit, y), tLanes)) != 0)
        {
            for (int k = i; k < i + 4; ++k)
                samples[k] = curve (samples[k]);
            continue;
        }
        _mm_storeu_ps (samples + i, _mm_add_ps (_mm_mul_ps (dryLanes, x), _mm_mul_ps (wetLanes, y)));
    }
#endif

    for (; i < numSamples; ++i)
        samples[i] = curve (samples[i]);
}

void applyTube (float* samples, int numSamples, float thresholdDb) noexcept
{
    // d is 0.2 at -30 dB and 0.05 at 0 dB, so the drive goes from 1.2 down to 1.05.
    const auto d = 0.2f - (thresholdDb + 30.0f) * 0.15f / 30.0f;
    const auto drive = 1.0f + d;
    int i = 0;

#if ZEL_SATURATION_SSE2
    const auto driveLanes = _mm_set1_ps (drive);
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        auto s = _mm_mul_ps (x, driveLanes);
        const auto positive = _mm_cmpgt_ps (s, _mm_setzero_ps());
        s = _mm_or_ps (_mm_and_ps (positive, _mm_mul_ps (s, _mm_set1_ps (1.1f))), _mm_andnot_ps (positive, s));
        // The factor is 2 / pi, which scales the arctangent to the range -1 to 1. fastAtan4 covers
        // all magnitudes, so no group needs the scalar path.
        const auto y = _mm_mul_ps (fastAtan4 (s), _mm_set1_ps (0.63661975f));
        const auto mixed = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.3f), y), _mm_mul_ps (_mm_set1_ps (0.7f), x));
        _mm_storeu_ps (samples + i, _mm_mul_ps (mixed, _mm_set1_ps (1.0995599f)));
    }
#endif

    // At -30 dB, x = 0.5 gives s = 0.66, y = 0.371 and an output of about 0.507; x = -0.5 skips
    // the factor 1.1 and gives about -0.498.
    for (; i < numSamples; ++i)
    {
        const auto x = samples[i];
        auto s = x * drive;
        s = s > 0.0f ? s * 1.1f : s;
        const auto y = fastAtan (s) * 0.63661975f;
        samples[i] = (0.3f * y + 0.7f * x) * 1.0995599f;
    }
}
} // namespace CompressorSaturation
