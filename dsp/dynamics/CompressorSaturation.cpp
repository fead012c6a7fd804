#include "dsp/dynamics/CompressorSaturation.h"

#include <cmath>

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
    const auto reduced = far ? -1.0f / (magnitude > 0.0f ? magnitude : 1.0f)
                             : (middle ? (magnitude - 1.0f) / (magnitude + 1.0f) : magnitude);
    const auto offset = far ? 1.5707963267948966f : (middle ? 0.7853981633974483f : 0.0f);
    const auto z = reduced * reduced;
    const auto polynomial
        = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * reduced
          + reduced;
    const auto result = offset + polynomial;
    return x < 0.0f ? -result : result;
}
} // namespace

namespace CompressorSaturation
{
void applyAnalogue (float* samples, int numSamples, float thresholdDb) noexcept
{
    const auto d = 0.4f - (thresholdDb + 30.0f) * 0.3f / 30.0f;
    const auto a3 = (d + 1.0f) * 0.3f;
    const auto a2 = (0.5f * d + 1.0f) * 0.15f;
    const auto t = (1.0f - 0.2f * d) * 0.7f;
    const auto w = 0.1f * d + 0.85f;
    const auto headroom = 1.0f - t;
    const auto inverseHeadroom = 1.0f / headroom;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto x2 = x * x;
        auto y = x - a3 * x2 * x;
        if (y > 0.0f)
            y += a2 * x2;
        if (y > t)
            y = std::tanh ((y - t) * inverseHeadroom) * headroom + t;
        else if (y < -t)
            y = std::tanh ((y + t) * inverseHeadroom) * headroom - t;
        samples[i] = (1.0f - w) * x + w * y;
    }
}

void applyTube (float* samples, int numSamples, float thresholdDb) noexcept
{
    const auto d = 0.2f - (thresholdDb + 30.0f) * 0.15f / 30.0f;
    const auto drive = 1.0f + d;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        auto s = x * drive;
        s = s > 0.0f ? s * 1.1f : s;
        const auto y = fastAtan (s) * 0.63661975f;
        samples[i] = (0.3f * y + 0.7f * x) * 1.0995599f;
    }
}
} // namespace CompressorSaturation
