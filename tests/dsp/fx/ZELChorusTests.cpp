/*
 * Checks ZELChorus sample by sample against a model rebuilt from single chorus units. The effect
 * gets its settings through one helper and processes noise in blocks of 512. For the blend, the
 * expected signal comes from two mono units run over the same input, with the dry/wet mix and the
 * gain worked out separately for each sample. That comparison starts at sample 0, so the order in
 * which the units are set up counts as much as their values.
 */
#include "dsp/fx/ChorusUnit.h"
#include "dsp/fx/ZELChorus.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct ChorusSettings
{
    float level = 100.0f, rateHz = 0.3f, depth = 50.0f, delay = 0.0f;
};

void prepare (ZELChorus& chorus, const ChorusSettings& s, int numChannels)
{
    // All four settings go in before prepare, so prepare already sees them.
    chorus.setLevel (s.level);
    chorus.setRate (s.rateHz);
    chorus.setDepth (s.depth);
    chorus.setDelay (s.delay);
    chorus.prepare (SectionHarness::spec (rate, blockSize, numChannels));
}

// One of the model's two units as the settings describe it, built from scratch: the
// framework's chorus for A, the signed-depth unit for B (depth and feedback negated).
template <typename Unit>
juce::AudioBuffer<float> referenceUnit (const ChorusSettings& s, float sign, const juce::AudioBuffer<float>& input)
{
    Unit unit;
    unit.setRate (s.rateHz);
    // Depth 0 to 100 maps to 0.2 to 0.75: a depth of 50 gives 0.2 + 0.275 = 0.475 for A and -0.475
    // for B.
    unit.setDepth (sign * (0.2f + 0.55f * s.depth / 100.0f));
    // Delay 0 to 100 maps to 15 to 40 ms, so 30 gives 22.5 ms.
    unit.setCentreDelay (15.0f + 25.0f * s.delay / 100.0f);
    unit.prepare (SectionHarness::spec (rate, blockSize, 1));
    // Set after prepare, the feedback ramps up from the unit's default. Set before it, the
    // feedback would be in force from the first sample and the onset, which the comparison covers,
    // would change.
    unit.setFeedback (sign * 0.2f);
    return FxTest::runMono (unit, input, blockSize);
}
} // namespace

TEST (ZELChorus, LevelZeroGivesBackTheDryInput)
{
    for (const int numChannels : { 1, 2, 3 })
    {
        SCOPED_TRACE (numChannels);
        ZELChorus chorus;
        // Depth and delay are at their maximum, so even a trace of the chorused signal would break
        // the exact match.
        prepare (chorus, { 0.0f, 1.2f, 100.0f, 100.0f }, numChannels);
        const auto input = TestSignals::whiteNoise (24000, 0.5f, numChannels, 14);
        const auto output = SectionHarness::processInBlocks (chorus, input, blockSize);
        for (int channel = 0; channel < numChannels; ++channel)
            EXPECT_EQ (FxTest::maxDifference (output, input, channel), 0.0f);
    }
}

TEST (ZELChorus, TheLevelBlendsTheTwoInvertedChorusesWithTheDryVoice)
{
    // out = (1 - L) dry + L x 10^(2L / 20) x chorused, with chorus A (+depth, feedback +0.2)
    // on the left, chorus B (-depth, feedback -0.2) on the right, their average on a mono
    // voice; channels past the second are not chorused but take the gain and the blend.
    struct Case
    {
        const char* name;
        int numChannels;
        ChorusSettings settings;
    };
    const Case cases[] = {
        { "stereo, level 100, depth 0, delay 0: 15 ms, +-0.2", 2, { 100.0f, 0.3f, 0.0f, 0.0f } },
        { "stereo, level 100, depth 100, delay 100: 40 ms, +-0.75", 2, { 100.0f, 1.5f, 100.0f, 100.0f } },
        { "stereo, level 50", 2, { 50.0f, 0.8f, 50.0f, 30.0f } },
        { "mono, level 100", 1, { 100.0f, 0.3f, 50.0f, 0.0f } },
        { "three channels, level 100", 3, { 100.0f, 0.5f, 20.0f, 60.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELChorus chorus;
        prepare (chorus, c.settings, c.numChannels);
        const auto input = TestSignals::whiteNoise (48000, 0.25f, c.numChannels, 15);
        const auto output = SectionHarness::processInBlocks (chorus, input, blockSize);

        const auto left = FxTest::channelOf (input, 0);
        const auto rightSource = c.numChannels == 1 ? left : FxTest::channelOf (input, 1);
        // B needs the signed-depth unit because the framework's chorus asserts on negative depths
        // in debug builds.
        const auto choruses = std::pair { referenceUnit<juce::dsp::Chorus<float>> (c.settings, 1.0f, left),
                                          referenceUnit<ChorusUnit> (c.settings, -1.0f, rightSource) };
        const auto wet = c.settings.level / 100.0f;
        // The gain grows with the level: 100 gives 10^0.1, about 1.259, and 50 gives 10^0.05,
        // about 1.122, so the chorused signal is then weighted 0.5 x 1.122 = 0.561.
        const auto lift = std::pow (10.0f, 2.0f * wet / 20.0f);
        const auto expect = [&] (int channel, int i) {
            float chorused;
            if (c.numChannels == 1)
                chorused = 0.5f * (choruses.first.getSample (0, i) + choruses.second.getSample (0, i));
            else if (channel == 0)
                chorused = choruses.first.getSample (0, i);
            else if (channel == 1)
                chorused = choruses.second.getSample (0, i);
            else
                chorused = input.getSample (channel, i);
            return (1.0f - wet) * input.getSample (channel, i) + wet * lift * chorused;
        };
        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            SCOPED_TRACE (channel);
            float largest = 0.0f;
            for (int i = 0; i < output.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (output.getSample (channel, i) - expect (channel, i)));
            EXPECT_LT (largest, 1.0e-5f);
        }
        // At level 100 the dry term vanishes, so the left output is chorus A times the gain alone,
        // exactly 2 dB louder.
        if (c.settings.level == 100.0f && c.numChannels == 2)
        {
            EXPECT_NEAR (FxTest::relativeRmsDb (output, 0, choruses.first, 0, 0, output.getNumSamples()), 2.0, 0.001);
        }
    }
}

TEST (ZELChorus, ResetClearsTheChorusesDelayLines)
{
    ZELChorus chorus;
    prepare (chorus, {}, 2);
    // With the default centre delay of 15 ms, 4096 samples (about 85 ms) are enough to fill the
    // delay lines before the reset. The silence lasts as long, so leftover noise would come out
    // within it.
    SectionHarness::processInBlocks (chorus, TestSignals::whiteNoise (4096, 0.5f, 2, 16), blockSize);
    chorus.reset();
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    const auto tail = SectionHarness::processInBlocks (chorus, silence, blockSize);
    EXPECT_EQ (tail.getMagnitude (0, tail.getNumSamples()), 0.0f);
}
