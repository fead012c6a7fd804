#include "dsp/dynamics/CompressorSaturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The style curves, run four samples at a time: "Analogue" gives bit for bit what its
// formula gives sample by sample, "Tube" stays within -120 dB of it with the library's
// arctangent.
TEST (CompressorSaturation, BlockCurvesMatchTheirFormulas)
{
    struct Case
    {
        const char* name;
        bool tube;
        float thresholdDb;
    };
    const Case cases[] = { { "Analogue, threshold 0", false, 0.0f },   { "Analogue, threshold -30", false, -30.0f },
                           { "Analogue, threshold -60", false, -60.0f }, { "Tube, threshold 0", true, 0.0f },
                           { "Tube, threshold -30", true, -30.0f },     { "Tube, threshold -60", true, -60.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> samples;
        for (int i = -200000; i <= 200001; ++i)
            samples.push_back ((float) i * 2.0e-5f);
        const auto input = samples;
        if (c.tube)
            CompressorSaturation::applyTube (samples.data(), (int) samples.size(), c.thresholdDb);
        else
            CompressorSaturation::applyAnalogue (samples.data(), (int) samples.size(), c.thresholdDb);

        double worst = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
        {
            // In single precision, as the curves were computed sample by sample before: the
            // Analogue curve jumps where y crosses 0, so its branches must see the same values.
            const auto x = input[i];
            float expected;
            if (c.tube)
            {
                const auto d = 0.2f - (c.thresholdDb + 30.0f) * 0.15f / 30.0f;
                auto s = x * (1.0f + d);
                s = s > 0.0f ? s * 1.1f : s;
                expected = (0.3f * (std::atan (s) * 0.63661975f) + 0.7f * x) * 1.0995599f;
            }
            else
            {
                const auto d = 0.4f - (c.thresholdDb + 30.0f) * 0.3f / 30.0f;
                const auto a3 = (d + 1.0f) * 0.3f, a2 = (0.5f * d + 1.0f) * 0.15f, t = (1.0f - 0.2f * d) * 0.7f;
                const auto w = 0.1f * d + 0.85f;
                const auto headroom = 1.0f - t, inverseHeadroom = 1.0f / headroom;
                const auto x2 = x * x;
                auto y = x - a3 * x2 * x;
                if (y > 0.0f)
                    y += a2 * x2;
                if (y > t)
                    y = std::tanh ((y - t) * inverseHeadroom) * headroom + t;
                else if (y < -t)
                    y = std::tanh ((y + t) * inverseHeadroom) * headroom - t;
                expected = (1.0f - w) * x + w * y;
            }
            worst = std::max (worst, std::abs ((double) samples[i] - (double) expected));
        }
        EXPECT_LT (20.0 * std::log10 (std::max (worst, 1.0e-30)), c.tube ? -120.0 : -300.0);
    }
}
