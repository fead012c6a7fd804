#include "dsp/fx/PhoneEffect.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int settled = 4800; // past the output gain's 20 ms ramp and the filters' onset
constexpr int length = 24000;

struct PhoneSettings
{
    float level = 0.0f, dirt = 0.0f, resonance = 0.0f, centre = 2000.0f;
};

// Sets the phone up as the FX section does: level, then its stored copy, then the rest.
void configure (PhoneEffect& phone, const PhoneSettings& s)
{
    phone.setLevel (s.level);
    phone.level = s.level;
    phone.setDirt (s.dirt);
    phone.setResonance (s.resonance);
    phone.setCentreFrequency (s.centre);
}

// The phone's gain for a quiet sine (the ladder's saturation stays linear), in dB.
double gainDb (const PhoneSettings& s, double frequencyHz)
{
    PhoneEffect phone;
    configure (phone, s);
    phone.prepare (SectionHarness::spec (rate, blockSize, 1));
    const auto input = TestSignals::sine (frequencyHz, rate, length, 0.01f, 1);
    const auto output = SectionHarness::processInBlocks (phone, input, blockSize);
    return FxTest::toneLevelDb (output, 0, frequencyHz, rate, settled, length - settled) -
           FxTest::toneLevelDb (input, 0, frequencyHz, rate, settled, length - settled);
}
} // namespace

TEST (PhoneEffect, FullLevelNarrowsTheBandAroundTheCentre)
{
    // Relative to the open band (level 0), each edge is a second-order Butterworth cut: 3 dB
    // down at the edge, about 12 dB an octave outside it, flat at the centre.
    struct Case
    {
        float centre;
        double lowEdgeHz, highEdgeHz;
    };
    const Case cases[] = { { 2000.0f, 841.0, 4757.0 }, { 1000.0f, 420.4, 2378.4 }, { 3000.0f, 1261.3, 7135.1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centre);
        const PhoneSettings open { 0.0f, 0.0f, 0.0f, c.centre };
        const PhoneSettings narrow { 100.0f, 0.0f, 0.0f, c.centre };
        const auto relative = [&] (double hz) { return gainDb (narrow, hz) - gainDb (open, hz); };
        EXPECT_NEAR (relative (c.lowEdgeHz), -3.01, 0.3);
        EXPECT_NEAR (relative (c.highEdgeHz), -3.01, 0.3);
        EXPECT_NEAR (relative (c.centre), 0.0, 0.3);
        EXPECT_LT (relative (c.lowEdgeHz / 2.0), -10.0);
        EXPECT_LT (relative (c.highEdgeHz * 2.0), -10.0);
    }
}

TEST (PhoneEffect, ACentreChangeMovesBothEdgesAtOnce)
{
    // At level 100 the centre moves from 2000 to 1000 Hz between two blocks: the next block
    // already has the edges of the new centre.
    PhoneEffect phone;
    configure (phone, { 100.0f, 0.0f, 0.0f, 2000.0f });
    phone.prepare (SectionHarness::spec (rate, blockSize, 1));
    const auto input = TestSignals::sine (420.4, rate, 2 * length, 0.01f, 1);
    auto output = input;
    juce::dsp::AudioBlock<float> block (output);
    auto first = block.getSubBlock (0, (size_t) length);
    phone.process (juce::dsp::ProcessContextReplacing<float> (first));
    phone.setCentreFrequency (1000.0f);
    auto second = block.getSubBlock ((size_t) length, (size_t) length);
    phone.process (juce::dsp::ProcessContextReplacing<float> (second));

    const auto before = FxTest::toneLevelDb (output, 0, 420.4, rate, settled, length - settled);
    const auto after = FxTest::toneLevelDb (output, 0, 420.4, rate, length + settled, length - settled);
    EXPECT_LT (before, -40.0 - 12.0); // an octave below the old edge: cut
    EXPECT_NEAR (after - FxTest::toneLevelDb (input, 0, 420.4, rate, settled, length - settled),
                 gainDb ({ 0.0f, 0.0f, 0.0f, 1000.0f }, 420.4) - 3.01, 0.3);
}

TEST (PhoneEffect, LevelZeroStillRunsTheTenKilohertzLadder)
{
    const PhoneSettings open;
    EXPECT_NEAR (gainDb (open, 200.0), 0.0, 0.3);
    EXPECT_LT (gainDb (open, 15000.0), -3.0);
}

TEST (PhoneEffect, DirtDrivesTheLadderAndLowersTheOutput)
{
    // Against the framework's ladder alone at the same drive: the phone adds only its output
    // gain of -0.14 dB per percent of dirt. The drive saturates the tone: its third harmonic
    // rises with the dirt.
    struct Case
    {
        float dirt;
        double outputGainDb;
    };
    const Case cases[] = { { 0.0f, 0.0 }, { 50.0f, -7.0 }, { 100.0f, -14.0 } };
    const auto input = TestSignals::sine (500.0, rate, length, 0.05f, 1);
    double previousHarmonicDb = -200.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dirt);
        PhoneEffect phone;
        configure (phone, { 0.0f, c.dirt, 0.0f, 2000.0f });
        phone.prepare (SectionHarness::spec (rate, blockSize, 1));
        const auto output = SectionHarness::processInBlocks (phone, input, blockSize);

        juce::dsp::LadderFilter<float> ladder;
        ladder.setMode (juce::dsp::LadderFilterMode::LPF12);
        ladder.setCutoffFrequencyHz (10000.0f);
        ladder.setResonance (0.0f);
        ladder.setDrive (1.0f + 0.14f * c.dirt);
        ladder.prepare (SectionHarness::spec (rate, blockSize, 1));
        const auto reference = FxTest::runMono (ladder, input, blockSize);

        EXPECT_NEAR (FxTest::relativeRmsDb (output, 0, reference, 0, settled, length - settled), c.outputGainDb, 0.02);

        const auto harmonicDb = FxTest::toneLevelDb (output, 0, 1500.0, rate, settled, length - settled) -
                                FxTest::toneLevelDb (output, 0, 500.0, rate, settled, length - settled);
        EXPECT_GT (harmonicDb, previousHarmonicDb + 3.0);
        previousHarmonicDb = harmonicDb;
    }
}

TEST (PhoneEffect, ResonancePeaksAtTheCentreAndResonatesTheLadder)
{
    // Against the framework's ladder alone with a resonance of 0.3 / 12 per unit: what is
    // left is the band filter's peak of that many dB at the centre, Q 8.
    struct Case
    {
        float resonance, centre;
    };
    const Case cases[] = { { 12.0f, 2000.0f }, { 6.0f, 2000.0f }, { 12.0f, 1000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.resonance) + " at " + juce::String (c.centre));
        const auto relative = [&] (double hz) {
            PhoneEffect phone;
            configure (phone, { 0.0f, 0.0f, c.resonance, c.centre });
            phone.prepare (SectionHarness::spec (rate, blockSize, 1));
            const auto input = TestSignals::sine (hz, rate, length, 0.01f, 1);
            const auto output = SectionHarness::processInBlocks (phone, input, blockSize);

            juce::dsp::LadderFilter<float> ladder;
            ladder.setMode (juce::dsp::LadderFilterMode::LPF12);
            ladder.setCutoffFrequencyHz (10000.0f);
            ladder.setResonance (c.resonance * 0.3f / 12.0f);
            ladder.setDrive (1.0f);
            ladder.prepare (SectionHarness::spec (rate, blockSize, 1));
            const auto reference = FxTest::runMono (ladder, input, blockSize);
            return FxTest::toneLevelDb (output, 0, hz, rate, settled, length - settled) -
                   FxTest::toneLevelDb (reference, 0, hz, rate, settled, length - settled);
        };
        EXPECT_NEAR (relative (c.centre), c.resonance, 0.2);
        // Q 8: well under half the boost (in dB) 0.15 octave out, next to nothing an octave away.
        EXPECT_LT (relative (c.centre * std::pow (2.0, 0.15)), 0.5 * c.resonance);
        EXPECT_NEAR (relative (c.centre / 2.0), 0.0, 0.3);
        EXPECT_NEAR (relative (c.centre * 2.0), 0.0, 0.3);
    }
}

TEST (PhoneEffect, ResetChangesNothingAndStartCleanClearsTheFilters)
{
    const auto loud = TestSignals::whiteNoise (2048, 0.5f, 1, 13);
    juce::AudioBuffer<float> silence (1, 2048);
    silence.clear();
    const PhoneSettings s { 80.0f, 60.0f, 12.0f, 2500.0f };

    const auto tailAfter = [&] (int action) {
        PhoneEffect phone;
        configure (phone, s);
        phone.prepare (SectionHarness::spec (rate, blockSize, 1));
        SectionHarness::processInBlocks (phone, loud, blockSize);
        if (action == 1)
            phone.reset();
        if (action == 2)
            phone.startClean();
        return SectionHarness::processInBlocks (phone, silence, blockSize);
    };
    const auto untouched = tailAfter (0);
    EXPECT_GT (TestSignals::peakDb (untouched, 0), -40.0f);
    EXPECT_EQ (FxTest::maxDifference (tailAfter (1), untouched, 0), 0.0f);
    const auto clean = tailAfter (2);
    EXPECT_EQ (clean.getMagnitude (0, clean.getNumSamples()), 0.0f);
}
