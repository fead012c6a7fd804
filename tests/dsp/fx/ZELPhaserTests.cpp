/*
 * Checks ZELPhaser sample by sample against two separately built mono phaser units that sweep in
 * opposite directions. Effect and units are set up from the same settings and process the same
 * noise in blocks of 512. The expected output is then picked per channel from unit A, unit B,
 * their average or the plain input. Since nothing is skipped at the start, the units' onset has to
 * match too.
 */
#include "dsp/fx/PhaserUnit.h"
#include "dsp/fx/ZELPhaser.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct PhaserSettings
{
    float level = 100.0f, rateHz = 0.5f, depth = 50.0f, feedback = 0.0f;
};

void configure (ZELPhaser& phaser, const PhaserSettings& s)
{
    phaser.setLevel (s.level);
    phaser.setRate (s.rateHz);
    phaser.setDepth (s.depth);
    phaser.setFeedback (s.feedback);
}

// One of the model's two units as the settings describe it, built from scratch: the
// framework's phaser for A, the signed-depth unit for B (depth negated), centred at 2000 Hz.
template <typename Unit>
juce::AudioBuffer<float> referenceUnit (const PhaserSettings& s, float sign, const juce::AudioBuffer<float>& input)
{
    Unit unit;
    // The mix tops out at one half: level 100 gives 0.5 and level 40 gives 0.2. The rest of the
    // unit's output is dry.
    unit.setMix (0.5f * s.level / 100.0f);
    unit.setRate (s.rateHz);
    // Depth 0 to 100 maps to 0.2 to 0.8, so 70 gives 0.2 + 0.42 = 0.62 for A and -0.62 for B.
    unit.setDepth (sign * (0.2f + 0.6f * s.depth / 100.0f));
    // Unlike the depth, the feedback keeps its sign, so both units get the same value.
    unit.setFeedback (s.feedback);
    unit.prepare (SectionHarness::spec (rate, blockSize, 1));
    // The centre follows prepare because the framework's phaser places it on a scale that depends
    // on the sample rate.
    unit.setCentreFrequency (2000.0f);
    return FxTest::runMono (unit, input, blockSize);
}
} // namespace

TEST (ZELPhaser, LevelZeroGivesBackTheInput)
{
    for (const int numChannels : { 1, 2, 3 })
    {
        SCOPED_TRACE (numChannels);
        ZELPhaser phaser;
        // Full depth and strong feedback make any swept signal that gets through show up as a
        // difference.
        configure (phaser, { 0.0f, 2.0f, 100.0f, 0.5f });
        phaser.prepare (SectionHarness::spec (rate, blockSize, numChannels));
        const auto input = TestSignals::whiteNoise (24000, 0.5f, numChannels, 17);
        const auto output = SectionHarness::processInBlocks (phaser, input, blockSize);
        for (int channel = 0; channel < numChannels; ++channel)
            EXPECT_EQ (FxTest::maxDifference (output, input, channel), 0.0f);
    }
}

TEST (ZELPhaser, TwoPhasersSweepInOppositeDirectionsAroundTwoKilohertz)
{
    // Phaser A (+depth) on the left, phaser B (-depth) on the right, their average on a mono
    // voice, further channels untouched; each mixes in level / 2 of its swept signal.
    struct Case
    {
        const char* name;
        int numChannels;
        PhaserSettings settings;
    };
    const Case cases[] = {
        { "stereo, level 100, depth 0: +-0.2", 2, { 100.0f, 0.5f, 0.0f, 0.0f } },
        { "stereo, level 100, depth 100: +-0.8, feedback 0.5", 2, { 100.0f, 2.0f, 100.0f, 0.5f } },
        { "stereo, level 40, depth 50: +-0.5", 2, { 40.0f, 1.0f, 50.0f, 0.2f } },
        { "mono", 1, { 100.0f, 0.5f, 50.0f, 0.1f } },
        { "three channels", 3, { 100.0f, 0.5f, 70.0f, 0.3f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELPhaser phaser;
        configure (phaser, c.settings);
        phaser.prepare (SectionHarness::spec (rate, blockSize, c.numChannels));
        const auto input = TestSignals::whiteNoise (48000, 0.25f, c.numChannels, 18);
        const auto output = SectionHarness::processInBlocks (phaser, input, blockSize);

        const auto left = FxTest::channelOf (input, 0);
        const auto unitA = referenceUnit<juce::dsp::Phaser<float>> (c.settings, 1.0f, left);
        // The framework's phaser asserts on negative depths in debug builds, so B runs on the
        // signed-depth unit. A mono voice feeds its single channel to both units.
        const auto unitB =
            referenceUnit<PhaserUnit> (c.settings, -1.0f, c.numChannels == 1 ? left : FxTest::channelOf (input, 1));
        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            SCOPED_TRACE (channel);
            float largest = 0.0f;
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                // No gain or blend is applied here, since the units' own mix already holds the
                // level. The third channel must therefore equal the input at level 100 too.
                float expected;
                if (c.numChannels == 1)
                    expected = 0.5f * (unitA.getSample (0, i) + unitB.getSample (0, i));
                else if (channel < 2)
                    expected = (channel == 0 ? unitA : unitB).getSample (0, i);
                else
                    expected = input.getSample (channel, i);
                largest = std::max (largest, std::abs (output.getSample (channel, i) - expected));
            }
            // The limit applies to the worst sample of the whole second, so a brief mismatch at
            // the onset fails the test as well.
            EXPECT_LT (largest, 1.0e-6f);
        }
        // The swept part is there: the output is not the input.
        EXPECT_GT (FxTest::maxDifference (output, input, 0), 0.05f);
    }
}
