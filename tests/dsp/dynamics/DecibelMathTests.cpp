/*
 * Checks the fast gain and decibel conversions against double-precision log10 and pow over one
 * wide sweep of levels. In both directions the block form runs first and its results are then
 * compared bit for bit with the single-sample form, so neither can drift from the other. A last
 * test feeds in infinities, offsets, a silence floor and pure silence.
 */
#include "dsp/dynamics/DecibelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Levels from far below the quietest sample to well above full scale, 1 dB apart plus
// odd fractions, so every mantissa region and the fold point are met.
std::vector<float> levelSweepDb()
{
    std::vector<float> levels;
    // The lowest level, -700 dB, is a gain of 1e-35, still above the smallest normal float of
    // about 1.2e-38, so no gain in the sweep is subnormal.
    for (float db = -700.0f; db <= 60.0f; db += 0.37f)
        levels.push_back (db);
    return levels;
}
} // namespace

TEST (DecibelMath, LevelsMatchTheExactFormWithinATenThousandthOfADecibel)
{
    const auto levels = levelSweepDb();
    std::vector<float> gains, measured (levels.size());
    for (const auto db : levels)
        gains.push_back ((float) std::pow (10.0, db / 20.0));

    const auto highest = DecibelMath::gainToDecibels (gains.data(), measured.data(), (int) gains.size());

    double worst = 0.0;
    for (size_t i = 0; i < gains.size(); ++i)
    {
        const auto exact = 20.0 * std::log10 ((double) gains[i]);
        worst = std::max (worst, std::abs (measured[i] - exact));
        // The single-sample form gives the same value as the block form.
        EXPECT_EQ (DecibelMath::gainToDecibels (gains[i]), measured[i]) << "level " << levels[i];
        EXPECT_EQ (DecibelMath::gainToDecibels (-gains[i]), measured[i]) << "negative sample, level " << levels[i];
    }
    EXPECT_LT (worst, 1.0e-4);
    // The block form returns the largest level it wrote. The sweep's last step falls less than one
    // 0.37 dB step short of 60, hence the half decibel of tolerance.
    EXPECT_NEAR (highest, 60.0f, 0.5f);
}

TEST (DecibelMath, GainsMatchTheExactFormWithinATenThousandthOfADecibel)
{
    std::vector<float> levels;
    for (float db = -700.0f; db <= 60.0f; db += 0.37f)
        levels.push_back (db);
    std::vector<float> gains (levels.size());
    DecibelMath::decibelsToGain (levels.data(), gains.data(), (int) levels.size(), 0.0f);

    double worst = 0.0;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        EXPECT_EQ (DecibelMath::decibelsToGain (levels[i]), gains[i]) << "level " << levels[i];
        if (levels[i] < -750.0f)
            continue;
        const auto exact = std::pow (10.0, levels[i] / 20.0);
        if (exact < 1.2e-38) // below the normal range the fast form gives 0
            continue;
        worst = std::max (worst, std::abs (20.0 * std::log10 ((double) gains[i]) - levels[i]));
    }
    EXPECT_LT (worst, 1.0e-4);
}

TEST (DecibelMath, EdgeValues)
{
    struct Case
    {
        const char* name;
        float levelDb, offsetDb, silenceBelowDb, expectedGain;
    };
    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "minus infinity is silence", -inf, 0.0f, -inf, 0.0f },
        { "0 dB is unity", 0.0f, 0.0f, -inf, 1.0f },
        { "offset is added first", -6.0f, 6.0f, -inf, 1.0f },
        { "at the silence floor", -100.0f, 0.0f, -100.0f, 0.0f },
        { "just above the silence floor", -99.99f, 0.0f, -100.0f, 1.00115e-5f },
        { "far below the float range", -2000.0f, 0.0f, -inf, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Five values so both the four-lane and the single-sample paths run.
        float in[5], out[5];
        std::fill (std::begin (in), std::end (in), c.levelDb);
        // The floor is inclusive: a level equal to it gives 0. The tolerance can tell, as -100 dB
        // would otherwise be a gain of 1e-5, ten times the 1e-6 allowed.
        DecibelMath::decibelsToGain (in, out, 5, c.offsetDb, c.silenceBelowDb);
        for (const auto gain : out)
            EXPECT_NEAR (gain, c.expectedGain, 1.0e-6f * std::max (1.0f, c.expectedGain));
    }

    float silence[5] = {}, levels[5];
    // With nothing but zeros the block maximum is minus infinity too, not some finite starting
    // value.
    EXPECT_EQ (DecibelMath::gainToDecibels (silence, levels, 5), -inf);
    for (const auto level : levels)
        EXPECT_EQ (level, -inf);
}
