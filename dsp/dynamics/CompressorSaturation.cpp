#include "dsp/dynamics/CompressorSaturation.h"

#include <cmath>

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
        const auto y = std::atan (s) * 0.63661975f;
        samples[i] = (0.3f * y + 0.7f * x) * 1.0995599f;
    }
}
} // namespace CompressorSaturation
