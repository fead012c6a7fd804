/*
 * Checks what has to hold for the EQ whatever its settings: finite output, silence in giving
 * silence out, results that do not depend on block size, no delay, and no heap use while audio
 * runs. Most tests build a bare EQ, set its fields, prepare it and push a signal through in
 * blocks. The last one runs the whole processor and moves its parameters between blocks.
 */
#include "dsp/eq/EQ.h"
#include "tests/dsp/eq/EqProcessorFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double rate = 48000.0;

// Every stage doing something, the "Pop" hidden bands included.
void makeBusy (EQ& eq)
{
    eq.style = 1;
    eq.applyStyleShape (1);
    eq.lowCutFrequency = 90.0f;
    // The boosts bring the hidden bands to life: +8 dB here gives a cut of -6 dB, and the +10 dB
    // of the mid high gives about -4.2 dB.
    eq.lowPeak.gain = 8.0f;
    eq.lowMid.gain = -6.0f;
    eq.midHigh.gain = 10.0f;
    eq.highShelf.gain = 4.0f;
    // The low shelf and the high cut are off in a new EQ, so their settings would have no effect
    // without these flags.
    eq.lowShelfBypassed = false;
    eq.lowShelf.gain = 3.0f;
    eq.highCutBypassed = false;
    eq.highCutFrequency = 16000.0f;
}
} // namespace

// The filters are recursive: a NaN that got into their state would come back in the samples that
// follow. The test compares with a second EQ that is fed a zero in place of the bad sample.
TEST (EqProperties, NonFiniteInputNeverEscapesAndTheNextBlockRecovers)
{
    struct Case
    {
        const char* name;
        float bad;
    };
    const Case cases[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+inf", std::numeric_limits<float>::infinity() },
        { "-inf", -std::numeric_limits<float>::infinity() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EQ eq, reference;
        makeBusy (eq);
        makeBusy (reference);
        eq.prepare (SectionHarness::spec (rate, 512, 2));
        reference.prepare (SectionHarness::spec (rate, 512, 2));

        auto input = TestSignals::sine (1000.0, rate, 512 * 8, 0.5f, 2);
        auto clean = input;
        for (int channel = 0; channel < 2; ++channel)
        {
            // Sample 700 is in the second block of 512, at offset 188, so healthy audio comes
            // before it both in the stream and within its own block.
            input.setSample (channel, 700, c.bad);
            clean.setSample (channel, 700, 0.0f);
        }

        const auto output = SectionHarness::processInBlocks (eq, input, 512);
        const auto expected = SectionHarness::processInBlocks (reference, clean, 512);
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << i;
            // The bad sample counts as silence; every later block is as if it had been.
            EXPECT_LT (TestSignals::maxAbsDifference (output, expected, channel), 1.0e-6f);
        }
        // Covers the first four blocks, the one with the bad sample among them, so muting that
        // block would show as a lower level.
        EXPECT_NEAR (TestSignals::rmsDb (output, 0, 512 * 4), TestSignals::rmsDb (expected, 0, 512 * 4), 0.01f);
    }
}

TEST (EqProperties, SilenceStaysSilent)
{
    EQ eq;
    makeBusy (eq);
    eq.prepare (SectionHarness::spec (rate, 512, 2));
    juce::AudioBuffer<float> silence (2, 512 * 4);
    silence.clear();
    const auto output = SectionHarness::processInBlocks (eq, silence, 512);
    // Exact equality is meant: a filter with zero state and zero input produces exactly zero.
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

TEST (EqProperties, BlockSizesAgree)
{
    const auto input = TestSignals::whiteNoise (4096, 0.5f, 2);
    // Builds a new EQ for each run, so no filter state passes from one block size to the next. It
    // is prepared for 512 samples, the largest block used.
    auto run = [&input] (int blockSize) {
        EQ eq;
        makeBusy (eq);
        eq.prepare (SectionHarness::spec (rate, 512, 2));
        return SectionHarness::processInBlocks (eq, input, blockSize);
    };

    const auto reference = run (512);
    // 17 does not divide 4096 (240 blocks leave 16 samples), which brings in a shorter remainder.
    // 512 repeats the reference run and shows that it can be reproduced.
    for (const auto blockSize : { 1, 17, 512 })
    {
        SCOPED_TRACE (blockSize);
        const auto output = run (blockSize);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT (TestSignals::maxAbsDifference (output, reference, channel), 1.0e-6f);
    }
}

TEST (EqProperties, NoLatency)
{
    // The impulse leaves at once, whatever the settings.
    for (const auto busy : { false, true })
    {
        SCOPED_TRACE (busy ? "busy" : "fresh");
        EQ eq;
        if (busy)
            makeBusy (eq);
        eq.prepare (SectionHarness::spec (rate, 512, 1));
        const auto output = SectionHarness::processInBlocks (eq, TestSignals::impulse (2048, 0, 1.0f, 1), 512);
        // The threshold is well below the impulse's height of 1, because the filters change the
        // size of the first sample.
        EXPECT_EQ (TestSignals::firstSampleAbove (output, 0, 0.25f), std::optional<int> (0));
    }
}

TEST (EqProperties, ProcessNeverAllocatesWhileEveryFieldMoves)
{
    EQ eq;
    eq.prepare (SectionHarness::spec (rate, 512, 2));
    auto buffer = TestSignals::whiteNoise (512, 0.5f, 2);
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    // One block runs before the counting starts, so work done only on first use is not charged to
    // the loop.
    eq.process (context);

    AllocationScope scope;
    for (int i = 0; i < 64; ++i)
    {
        const auto t = (float) i / 64.0f;
        // The different divisors keep changing which stages are on together. Over the 64 blocks
        // the gains sweep from -24 to 23.25 dB and the band frequencies from 40 to about 18743 Hz,
        // so the filters need new coefficients again and again.
        eq.style = i % 4;
        eq.lowCutFrequency = 20.0f + 500.0f * t;
        eq.highCutFrequency = 20000.0f - 15000.0f * t;
        for (auto* band : { &eq.lowPeak, &eq.lowMid, &eq.midHigh, &eq.highShelf, &eq.lowShelf })
        {
            band->frequency = 40.0f + 19000.0f * t;
            band->gain = -24.0f + 48.0f * t;
            band->Q = 0.2f + 5.0f * t;
        }
        eq.lowCutBypassed = i % 3 == 0;
        eq.highCutBypassed = i % 2 == 0;
        eq.lowShelfBypassed = i % 5 == 0;
        eq.bypassed = i % 7 == 6;
        eq.process (context);
    }
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_EQ (scope.frees(), 0);
}

TEST_F (EqProcessorTest, ProcessBlockNeverAllocatesUnderAutomationOfEveryEqParameter)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, 512);
    processor.prepareToPlay (sampleRate, 512);
    processor.eqUIState = true;
    processor.showExtraEqSimpleUI = true;
    processor.extraProcessorType = 1;
    processor.addExtraProcessor(); // both EQ sets run

    auto buffer = TestSignals::whiteNoise (512, 0.25f, 2);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // Collected ahead of the loop, since growing this vector allocates and would otherwise be
    // counted.
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto* ids : { &mainEqIds, &extraEqIds })
        for (const auto* id : EqParameters::listOrder (*ids))
            parameters.push_back (processor.apvts.getParameter (*id));

    long processAllocations = 0, automationAllocations = 0;
    for (int i = 0; i < 48; ++i)
    {
        {
            // The host moves every EQ parameter, the macros among them.
            AllocationScope automation;
            // Spreads the values over 0 to 1 and shifts them by 0.37 each round: parameter 0
            // starts at 0.37, parameter 6 at 1.03, which wraps to 0.03. Moving a macro also runs
            // its writes to the bands, so those are inside this count too.
            for (size_t p = 0; p < parameters.size(); ++p)
                parameters[p]->setValueNotifyingHost (std::fmod (0.37f * (float) (i + 1) + 0.11f * (float) p, 1.0f));
            automationAllocations += automation.allocations();
        }
        // The scope above has ended, so allocations from parameter changes and from audio
        // processing are counted apart.
        AllocationScope scope;
        processor.processBlock (buffer, midi);
        processAllocations += scope.allocations();
    }
    EXPECT_EQ (processAllocations, 0);
    EXPECT_EQ (automationAllocations, 0);
    // The same buffer went through processBlock 49 times, each pass filtering the result of the
    // one before, so a value that ran away would have had time to grow.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
}
