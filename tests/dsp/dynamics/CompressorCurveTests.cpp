#include "tests/dsp/dynamics/DynamicsTestSupport.h"

#include <gtest/gtest.h>

using namespace DynamicsTestSupport;

namespace
{
constexpr auto noFloor = -std::numeric_limits<float>::infinity();
constexpr int settleSamples = 96000; // 2 s: the slow ballistics settle far below 0.001 dB

struct Steady
{
    float outputDb;        // level of the output at the end
    float gainReductionDb; // the published gain-reduction meter
};

Steady compressConstant (const CompressorSetup& setup, float levelDb)
{
    ZELCompressor compressor;
    configure (compressor, setup);
    const auto output = run (compressor, constant (levelDb, settleSamples));
    return { levelAtEndDb (output), compressor.gainComputer.maxGainReduction.load() };
}
} // namespace

// The static curve of each style at the threshold (-30 dB), inside the knee and around it,
// measured on constant levels once the ballistics have settled.
TEST (CompressorCurve, EveryStyleAtTheThresholdAndInTheKnee)
{
    struct Case
    {
        const char* name;
        int style;
        float levelDb, expectedReductionDb;
    };
    const Case cases[] = {
        // Clean: ratio 6, knee 32 dB: slope -5/6 x (o + 16)^2 / 64.
        { "Clean, at the knee's foot", 0, -46.0f, 0.0f },
        { "Clean, half way into the knee", 0, -38.0f, -0.8333333f },
        { "Clean, at the threshold", 0, -30.0f, -3.3333333f },
        { "Clean, at the knee's top", 0, -14.0f, -13.333333f },
        { "Clean, above the knee", 0, -6.0f, -20.0f },
        // Analogue: ratio 8, knee 24 dB.
        { "Analogue, below the knee", 1, -43.0f, 0.0f },
        { "Analogue, in the knee", 1, -36.0f, -0.65625f },
        { "Analogue, at the threshold", 1, -30.0f, -2.625f },
        { "Analogue, above the knee", 1, -10.0f, -17.5f },
        // Tube: ratio 20, knee 60 dB.
        { "Tube, in the knee", 2, -45.0f, -1.78125f },
        { "Tube, at the threshold", 2, -30.0f, -7.125f },
        { "Tube, high in the knee", 2, -20.0f, -12.666667f },
        // Dynamic: ratio 10, knee 24 dB.
        { "Dynamic, in the knee", 3, -36.0f, -0.675f },
        { "Dynamic, at the threshold", 3, -30.0f, -2.7f },
        { "Dynamic, above the knee", 3, -10.0f, -18.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CompressorSetup setup;
        setup.style = c.style;
        const auto steady = compressConstant (setup, c.levelDb);
        EXPECT_NEAR (steady.gainReductionDb, c.expectedReductionDb, 0.01f);
        // Clean and Dynamic have no shelf or saturation: the output shows the curve itself.
        if (c.style == 0 || c.style == 3)
        {
            EXPECT_NEAR (steady.outputDb, c.levelDb + c.expectedReductionDb, 0.01f);
        }
    }
}

TEST (CompressorCurve, RangeFloorLimitsTheReduction)
{
    struct Case
    {
        const char* name;
        float rangeParameterDb, expectedReductionDb;
    };
    // Clean, threshold -40 dB, level -6 dB: the curve asks for -28.33 dB.
    const Case cases[] = {
        { "lowest setting means no floor", -40.0f, -28.333333f },
        { "just above the lowest setting", -39.0f, -28.333333f },
        { "-20 dB", -20.0f, -20.0f },
        { "-10 dB", -10.0f, -10.0f },
        { "0 dB: no reduction at all", 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        CompressorSetup setup;
        setup.thresholdDb = -40.0f;
        configure (compressor, setup);
        compressor.parameterChanged ("compressorGainReductionLimit", c.rangeParameterDb, false);
        const auto output = run (compressor, constant (-6.0f, settleSamples));
        EXPECT_NEAR (levelAtEndDb (output), -6.0f + c.expectedReductionDb, 0.01f);
    }
}

TEST (CompressorCurve, BelowTheKneeTheSignalPassesUntouched)
{
    // Clean with threshold 0 and no tone: a voice 40 dB down is far below the knee.
    ZELCompressor compressor;
    CompressorSetup setup;
    setup.thresholdDb = 0.0f;
    configure (compressor, setup);
    const auto input = TestSignals::voiceLikeSteady (220.0, rate, 24000, amplitudeOf (-40.0f));
    EXPECT_TRUE (bitIdentical (run (compressor, input), input));
}

TEST (CompressorMakeup, AutomaticMakeupMatchesTheHandComputedGain)
{
    struct Case
    {
        const char* name;
        int style, timeMode;
        float thresholdDb, rangeDb, expectedMakeupDb;
    };
    // g = (T - (T / ratio - 1)) / 2 (0 when <= 1); make-up = min(-range, 0.65 g) x A x mix x K,
    // A = max(1, 1.3 - 0.3 (1 - exp(-10 (attack - 0.0001) / 0.0999))), K = 1 + 0.3 (knee - 1) / 59.
    const Case cases[] = {
        { "Clean, slow, -30 dB, range -20", 0, 1, -30.0f, -20.0f, 10.024650f },   // 8.45 x 1.02481 x 1.15763
        { "Clean, fast, -30 dB, range -20", 0, 0, -30.0f, -20.0f, 11.578872f },   // 8.45 x 1.18370 x 1.15763
        { "Dynamic, slow, -30 dB, range -20", 3, 1, -30.0f, -20.0f, 10.416423f }, // 9.1 x 1.02481 x 1.11695
        { "Clean, slow, -30 dB, range -5", 0, 1, -30.0f, -5.0f, 5.931746f },      // the range caps g
        { "Clean, slow, -30 dB, no floor", 0, 1, -30.0f, noFloor, 10.024650f },
        { "Clean, slow, -2 dB", 0, 1, -2.0f, -20.0f, 1.028169f },                 // g = 1.333
        { "Clean, slow, 0 dB: g = 0.5 gives none", 0, 1, 0.0f, -20.0f, 0.0f },
        { "Dynamic, fast, -60 dB, no floor", 3, 0, -60.0f, noFloor, 23.633078f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CompressorSetup setup;
        setup.style = c.style;
        setup.timeMode = c.timeMode;
        setup.thresholdDb = c.thresholdDb;
        setup.rangeDb = c.rangeDb;
        const auto manual = compressConstant (setup, -20.0f);
        setup.autoMakeup = true;
        const auto automatic = compressConstant (setup, -20.0f);
        EXPECT_NEAR (automatic.outputDb - manual.outputDb, c.expectedMakeupDb, 0.01f);
    }
}

TEST (CompressorMakeup, ManualMakeupRampsToItsTarget)
{
    ZELCompressor compressor;
    CompressorSetup setup;
    setup.thresholdDb = 0.0f;
    configure (compressor, setup);
    run (compressor, constant (-40.0f, 4800));

    compressor.parameterChanged ("compressorMakeup", 12.0f, false);
    const auto output = run (compressor, constant (-40.0f, 4800));
    // A 10 ms ramp (480 steps, linear in gain): half way after 240 steps, at the target after it.
    EXPECT_NEAR (output.getSample (0, 0), amplitudeOf (-40.0f), 1.0e-4f);
    EXPECT_NEAR (output.getSample (0, 239), 0.5f * (amplitudeOf (-40.0f) + amplitudeOf (-28.0f)), 1.0e-5f);
    EXPECT_NEAR (levelAtEndDb (output), -28.0f, 0.01f);
}
