#include "dsp/distortion/SaturationCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The fuzz curve as libm computes it: the exponential saturation of tanh.
float libmFuzzCurve (float v)
{
    const auto t = std::tanh (v);
    return t > 0.0f ? 1.0f - std::exp (-t) : std::exp (t) - 1.0f;
}
} // namespace

// The branch-free fuzz curve stays within 1e-6 (-120 dB of full scale) of the libm form
// everywhere, keeps silence silent, and its error over a driven voice-like signal stays
// below -120 dB of the output.
TEST (SaturationCurves, FuzzCurveMatchesTheLibmFormWithin120Db)
{
    EXPECT_EQ (SaturationCurves::fuzzCurve (0.0f), 0.0f);
    EXPECT_EQ (SaturationCurves::fuzz (0.0f, 0.3f, SaturationCurves::fuzzTerm (0.3f)), 0.0f);

    float largest = 0.0f;
    const auto check = [&] (float v)
    {
        largest = std::max (largest, std::abs (SaturationCurves::fuzzCurve (v) - libmFuzzCurve (v)));
        EXPECT_EQ (SaturationCurves::fuzzCurve (-v), -SaturationCurves::fuzzCurve (v));
    };
    for (auto v = -60.0f; v <= 60.0f; v += 0.000731f)
        check (v);
    for (auto v = 1.0e-30f; v < 1.0f; v *= 1.37f)
        check (v);
    check (std::numeric_limits<float>::infinity());
    check (std::numeric_limits<float>::max());
    EXPECT_LT (largest, 1.0e-6f);

    // A glide with partials, driven by 12 dB and offset by a bias, as the model sees it.
    double errorEnergy = 0.0, outputEnergy = 0.0;
    const auto bias = 0.2f;
    const auto rest = SaturationCurves::fuzzTerm (bias);
    for (int i = 0; i < 200000; ++i)
    {
        const auto t = (double) i / 192000.0;
        const auto phase = 2.0 * 3.14159265358979 * (180.0 + 60.0 * t) * t;
        const auto x =
            (float) (4.0 * (0.6 * std::sin (phase) + 0.3 * std::sin (3.0 * phase) + 0.1 * std::sin (7.0 * phase)));
        const auto fast = SaturationCurves::fuzz (x, bias, rest);
        const auto reference = libmFuzzCurve (x + bias) - libmFuzzCurve (bias);
        errorEnergy += (double) (fast - reference) * (fast - reference);
        outputEnergy += (double) reference * reference;
    }
    EXPECT_LT (10.0 * std::log10 (errorEnergy / outputEnergy), -120.0);
}

// The block form (a steady bias) gives the bits of the per-sample form (a moving bias),
// so a block size or a bias ramp's end never changes the sound.
TEST (SaturationCurves, FuzzBlockFormGivesThePerSampleBits)
{
    for (const auto bias : { 0.0f, 0.35f, -1.0f })
    {
        SCOPED_TRACE (bias);
        std::vector<float> block;
        for (auto x = -30.0f; x <= 30.0f; x += 0.00917f)
            block.push_back (x);
        for (auto x = 1.0e-20f; x < 1.0f; x *= 1.9f)
            block.push_back (-x);
        block.push_back (std::numeric_limits<float>::infinity());
        const auto input = block;
        const auto rest = SaturationCurves::fuzzTerm (bias);
        SaturationCurves::fuzzCurves (block.data(), block.size(), bias, rest);
        auto mismatches = 0;
        for (size_t i = 0; i < block.size(); ++i)
        {
            const auto single = SaturationCurves::fuzz (input[i], bias, rest);
            if (std::memcmp (&block[i], &single, sizeof (float)) != 0)
                ++mismatches;
        }
        EXPECT_EQ (mismatches, 0);
    }
}
