/*
 * Runs steady sines and white noise through the tone control and compares levels in dB between
 * output and input, so the absolute level of a signal drops out. Positive tone has to lower the
 * lows and raise the highs by the same number of dB, and negative tone the reverse. The remaining
 * tests cover the untouched default, a change between two blocks, and very low sample rates.
 */
#include "dsp/distortion/ToneControl.h"
#include "tests/dsp/distortion/DistortionTestHelpers.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Gain in dB of a steady sine through a tone control at the given tone.
double sineGainDb (float toneDb, double frequencyHz, double sampleRate)
{
    // A new control for each call keeps filter state from leaking between cases.
    ToneControl tone;
    tone.prepare (SectionHarness::spec (sampleRate, 512, 2));
    tone.setToneDb (toneDb);
    const auto length = (int) sampleRate;
    const auto input = TestSignals::sine (frequencyHz, sampleRate, length, 0.25f);
    const auto output = SectionHarness::processInBlocks (tone, input, 512);
    // Skipping the first half second leaves out the filter's start-up. The half second measured
    // holds whole cycles for even frequencies in Hz, e.g. 15 cycles at 30 Hz, so the RMS has no
    // partial-cycle error.
    const auto settled = length / 2;
    return TestSignals::rmsDb (output, 0, settled) - TestSignals::rmsDb (input, 0, settled);
}
} // namespace

TEST (ToneControl, TiltsLowsAndHighsInOppositeDirections)
{
    struct Case
    {
        const char* name;
        float toneDb;
        double frequencyHz;
        double expectedDb;
        double toleranceDb;
    };
    // The ends sit twice the tone apart: +2 gives -2 dB at 30 Hz and +2 dB at 14 kHz. The centre
    // gets a wider tolerance because it lies on the slope between them.
    const Case cases[] = {
        { "tone 0, lows", 0.0f, 40.0, 0.0, 0.01 },
        { "tone 0, highs", 0.0f, 12000.0, 0.0, 0.01 },
        { "tone +2, lows down", 2.0f, 30.0, -2.0, 0.1 },
        { "tone +2, highs up", 2.0f, 14000.0, 2.0, 0.1 },
        { "tone +2, centre near flat", 2.0f, 632.0, 0.0, 0.35 },
        { "tone -2, lows up", -2.0f, 30.0, 2.0, 0.1 },
        { "tone -2, highs down", -2.0f, 14000.0, -2.0, 0.1 },
        { "tone +1, halfway", 1.0f, 14000.0, 1.0, 0.1 },
    };
    for (const auto rate : { 48000.0, 96000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (rate) + " Hz");
            EXPECT_NEAR (sineGainDb (c.toneDb, c.frequencyHz, rate), c.expectedDb, c.toleranceDb);
        }
    }
}

TEST (ToneControl, ToneZeroIsTransparent)
{
    // The tone is never set here, so the state after prepare itself has to be neutral.
    ToneControl tone;
    tone.prepare (SectionHarness::spec (48000.0, 512, 2));
    const auto input = TestSignals::whiteNoise (48000, 0.5f);
    const auto output = SectionHarness::processInBlocks (tone, input, 512);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (juce::Decibels::gainToDecibels (TestSignals::maxAbsDifference (input, output, channel), -400.0f),
                   -90.0f);
}

TEST (ToneControl, ToneChangeTakesEffectAtTheNextBlock)
{
    constexpr double rate = 48000.0;
    ToneControl tone;
    tone.prepare (SectionHarness::spec (rate, 4800, 1));
    const auto input = TestSignals::sine (14000.0, rate, 4800, 0.25f, 1);

    auto flat = SectionHarness::processInBlocks (tone, input, 4800);
    // One block holds the whole signal, so this call falls exactly between two blocks, with no new
    // prepare.
    tone.setToneDb (2.0f);
    auto raised = SectionHarness::processInBlocks (tone, input, 4800);

    // The filter settles within a few hundred samples; measure the second half.
    EXPECT_NEAR (TestSignals::rmsDb (flat, 0, 2400) - TestSignals::rmsDb (input, 0, 2400), 0.0, 0.05);
    EXPECT_NEAR (TestSignals::rmsDb (raised, 0, 2400) - TestSignals::rmsDb (input, 0, 2400), 2.0, 0.1);
}

TEST (ToneControl, RatesBelowTheHighShelfStayFinite)
{
    // At 4 kHz the 2000 Hz shelf would sit at Nyquist; its design is kept below it.
    for (const auto rate : { 3000.0, 4000.0 })
    {
        SCOPED_TRACE (rate);
        ToneControl tone;
        tone.prepare (SectionHarness::spec (rate, 256, 2));
        tone.setToneDb (2.0f);
        const auto input = TestSignals::whiteNoise ((int) rate, 0.25f);
        const auto output = SectionHarness::processInBlocks (tone, input, 256);
        EXPECT_TRUE (TestSignals::allFinite (output));
        // A tone of 2 dB can move the level only slightly, so 3 dB also catches output that is
        // finite but growing.
        EXPECT_NEAR (TestSignals::rmsDb (output, 0), TestSignals::rmsDb (input, 0), 3.0);
    }
}
