/*
 * Sends known signals through a prepared Doubler in blocks and subtracts the input from the
 * output, so that what is left is the voices alone and can be measured for delay, side, level and
 * movement. The helper here stores the settings, prepares and then seeds, in that order, which
 * makes separate doublers comparable sample by sample. Two tests drive DoublerModulator directly,
 * one gain per sample, to check the level wander without any audio around it. The last test covers
 * the path where the voices stand still at level 0 and must restart as if nothing had gone before.
 */
#include "dsp/fx/Doubler.h"
#include "dsp/fx/DoublerModulator.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Level and width run from 0 to 1, voices from 0 to 100. The defaults, used wherever a test passes
// {}, give full voices kept on their own sides with the smallest movement, which suits tests of
// fixed delays.
struct DoublerSettings
{
    float level = 1.0f, width = 1.0f, voices = 0.0f;
};

// Two doublers prepared here with the same settings and rate wander alike, because both get seed
// 17. The mono against stereo test and the restart test compare separate instances and would fail
// without that.
void prepare (Doubler& doubler, const DoublerSettings& s, int numChannels, double sampleRate = rate)
{
    doubler.setLevel (s.level);
    doubler.setWidth (s.width);
    doubler.setVoices (s.voices);
    doubler.prepare (SectionHarness::spec (sampleRate, blockSize, numChannels));
    doubler.seedModulators (17);
}

// Works on a copy, so the caller's signal stays whole. Feeding one side at a time lets a test tell
// the voice taken from the left from the one taken from the right.
juce::AudioBuffer<float> onlyChannel (const juce::AudioBuffer<float>& source, int keep)
{
    juce::AudioBuffer<float> result (source);
    for (int channel = 0; channel < result.getNumChannels(); ++channel)
        if (channel != keep)
            result.clear (channel, 0, result.getNumSamples());
    return result;
}
} // namespace

// The comparison is exact: even a rounding error in the dry path fails it. Width and voices differ
// between the cases while the level stays 0, so neither setting may reach the output on its own.
TEST (Doubler, LevelZeroPassesTheInputExactly)
{
    struct Case
    {
        const char* name;
        int numChannels;
        DoublerSettings settings;
    };
    const Case cases[] = {
        { "mono", 1, { 0.0f, 1.0f, 0.0f } },
        { "stereo, full width", 2, { 0.0f, 1.0f, 100.0f } },
        { "stereo, no width", 2, { 0.0f, 0.0f, 50.0f } },
        { "three channels", 3, { 0.0f, 0.5f, 100.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Doubler doubler;
        prepare (doubler, c.settings, c.numChannels);
        const auto input = TestSignals::whiteNoise (48000, 0.5f, c.numChannels, 8);
        const auto output = SectionHarness::processInBlocks (doubler, input, blockSize);
        for (int channel = 0; channel < c.numChannels; ++channel)
            EXPECT_EQ (FxTest::maxDifference (output, input, channel), 0.0f);
    }
}

TEST (Doubler, VoicesAreDelayedByTheirFixedTimesBeforeTheirChoruses)
{
    // Right after prepare the choruses still pass part of their input straight through while
    // their mix ramps to wet only, so each voice's bare delay line is its first arrival; the
    // chorused voice follows about 6 ms (A) or 8 ms (B) later.
    struct Case
    {
        double sampleRate;
        int delayA, delayB;
    };
    // The delays are 23 ms for A and 37 ms for B, cut down to whole samples and not rounded: at
    // 44100 Hz, 0.037 x 44100 = 1631.7 becomes 1631.
    const Case cases[] = { { 48000.0, 1104, 1776 }, { 44100.0, 1014, 1631 }, { 96000.0, 2208, 3552 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        for (const int side : { 0, 1 })
        {
            SCOPED_TRACE (side == 0 ? "voice A from the left" : "voice B from the right");
            Doubler doubler;
            prepare (doubler, {}, 2, c.sampleRate);
            // At the default width of 1 the voice stays on the side that was fed, so the
            // measurements below read the same channel that holds the impulse.
            const auto input = onlyChannel (TestSignals::impulse (8192, 0, 1.0f, 2), side);
            const auto voices =
                TestSignals::difference (SectionHarness::processInBlocks (doubler, input, blockSize), input);

            const auto expectedDelay = side == 0 ? c.delayA : c.delayB;
            const auto first = TestSignals::firstSampleAbove (voices, side, 1.0e-3f);
            ASSERT_TRUE (first.has_value());
            EXPECT_EQ (*first, expectedDelay);

            // At 48 kHz voice A is centred on 1104 + 288 = 1392 samples. The tolerance of 57.6
            // samples leaves room for the swing of 48 samples that the chorus has at voices 0.
            const auto chorusCentre = expectedDelay + (side == 0 ? 0.006 : 0.008) * c.sampleRate;
            // The search starts 10 samples after the first arrival, otherwise the bare delay
            // line's click could be taken for the chorused voice. The spacing equals the signal's
            // length, so there is one window and one result.
            const auto arrival = FxTest::arrivalTimes (voices, side, 8192, 0, expectedDelay + 10, 4000);
            EXPECT_NEAR (arrival[0], chorusCentre, 0.0012 * c.sampleRate);
        }
    }
}

TEST (Doubler, WidthKeepsTheVoicesOnTheirSides)
{
    // A voice's share on the far side relative to its own side: (1 - w) / (1 + w).
    struct Case
    {
        float width;
        double farOverNearDb; // -inf: nothing at all
    };
    // At width 0.5 the far side gets 0.25 against 0.75, a third or about -9.5 dB. At width 0 both
    // sides are equal, 0 dB, and at width 1 the ratio is zero, whose level is minus infinity.
    const Case cases[] = { { 1.0f, -HUGE_VAL }, { 0.5f, 20.0 * std::log10 (0.25 / 0.75) }, { 0.0f, 0.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        for (const int side : { 0, 1 })
        {
            SCOPED_TRACE (side);
            Doubler doubler;
            prepare (doubler, { 1.0f, c.width, 50.0f }, 2);
            const auto input = onlyChannel (TestSignals::whiteNoise (48000, 0.5f, 2, 9), side);
            const auto voices =
                TestSignals::difference (SectionHarness::processInBlocks (doubler, input, blockSize), input);
            const auto farSide = 1 - side;
            // A tolerance around minus infinity means nothing, so full width is checked as exact
            // silence on the far side instead.
            if (std::isinf (c.farOverNearDb))
            {
                EXPECT_EQ (voices.getMagnitude (farSide, 0, voices.getNumSamples()), 0.0f);
                // Without this check the silent far side would also pass if the voices were
                // missing altogether.
                EXPECT_GT (TestSignals::rmsDb (voices, side, 4800), -20.0f);
            }
            else
            {
                // The first 4800 samples, 100 ms, are left out: they hold voice B's 37 ms of empty
                // delay line and the chorus's mix ramp, where the level is not yet steady.
                EXPECT_NEAR (FxTest::relativeRmsDb (voices, farSide, voices, side, 4800, 43200), c.farOverNearDb, 0.01);
            }
        }
    }
}

TEST (Doubler, MonoTakesBothVoicesAt0_7071EachOfTheLevel)
{
    // In stereo at width 0 with the same signal on both inputs, each side gets half of each
    // voice; a mono block gets 0.7071 of each: the same voices, 0.7071 / 0.5 times louder.
    const DoublerSettings settings { 0.8f, 0.0f, 30.0f };
    const auto monoInput = TestSignals::whiteNoise (24000, 0.5f, 1, 10);
    juce::AudioBuffer<float> stereoInput (2, monoInput.getNumSamples());
    stereoInput.copyFrom (0, 0, monoInput, 0, 0, monoInput.getNumSamples());
    stereoInput.copyFrom (1, 0, monoInput, 0, 0, monoInput.getNumSamples());

    // Both instances need the same settings and seed, since the chorus movement and the level
    // wander must run in step for a sample by sample comparison.
    Doubler mono, stereo;
    prepare (mono, settings, 1);
    prepare (stereo, settings, 2);
    const auto monoVoices =
        TestSignals::difference (SectionHarness::processInBlocks (mono, monoInput, blockSize), monoInput);
    auto stereoVoices =
        TestSignals::difference (SectionHarness::processInBlocks (stereo, stereoInput, blockSize), stereoInput);
    // Brings the stereo voices up by 0.7071 / 0.5 = 1.4142. Two halves per side in stereo then
    // stand against two shares of 0.7071 in mono.
    stereoVoices.applyGain (0.7071f / 0.5f);

    // Guards the comparison below, which two silent buffers would also pass.
    EXPECT_GT (TestSignals::rmsDb (monoVoices, 0, 4800), -20.0f);
    EXPECT_LT (FxTest::maxDifference (monoVoices, stereoVoices, 0), 1.0e-5f);
}

TEST (Doubler, ChannelsBeyondTheSecondPassUnchanged)
{
    Doubler doubler;
    prepare (doubler, { 1.0f, 1.0f, 100.0f }, 3);
    const auto input = TestSignals::whiteNoise (24000, 0.5f, 3, 11);
    const auto output = SectionHarness::processInBlocks (doubler, input, blockSize);
    EXPECT_EQ (FxTest::maxDifference (output, input, 2), 0.0f);
    // Shows that the doubler was working on the first channel, so the untouched third one is not
    // merely the result of an idle effect.
    EXPECT_GT (FxTest::maxDifference (output, input, 0), 0.1f);
}

TEST (Doubler, ResetKeepsWhatTheDelayLinesHoldAndStartCleanClearsIt)
{
    // 1024 samples are fewer than voice A's delay of 1104, so at the moment of the reset or clean
    // start none of the noise has left either delay line yet.
    const auto loud = TestSignals::whiteNoise (1024, 0.5f, 2, 12);
    // Long enough for everything held to come out: voice A starts 1104 - 1024 = 80 samples in, and
    // voice B's last noise leaves its line at 1775, with the chorus delay on top.
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    for (const bool clean : { false, true })
    {
        SCOPED_TRACE (clean ? "startClean" : "reset");
        Doubler doubler;
        prepare (doubler, {}, 2);
        SectionHarness::processInBlocks (doubler, loud, blockSize);
        if (clean)
            doubler.startClean();
        else
            doubler.reset();
        const auto tail = SectionHarness::processInBlocks (doubler, silence, blockSize);
        if (clean)
            EXPECT_EQ (tail.getMagnitude (0, tail.getNumSamples()), 0.0f);
        else
            EXPECT_GT (TestSignals::peakDb (tail, 0), -20.0f);
    }
}

TEST (Doubler, VoicesWidenTheChorusMovement)
{
    // An impulse every 20 ms into one side shows the voice's delay over time: it swings
    // by 20 ms x 0.5 x depth around delay line plus centre delay, at the chorus rate; the
    // framework's chorus never delays by less than 1 ms.
    struct Case
    {
        float voices;
        int side;
        double rateHz, depth;
    };
    // Rate and depth move in a straight line with voices. For the left voice at 50, the rate is
    // halfway between 0.4 and 0.7, giving 0.55, and the depth halfway between 0.1 and 0.8, giving
    // 0.45.
    const Case cases[] = {
        { 0.0f, 0, 0.4, 0.1 },   { 100.0f, 0, 0.7, 0.8 },  { 0.0f, 1, 0.5, 0.1 },
        { 100.0f, 1, 0.9, 0.8 }, { 50.0f, 0, 0.55, 0.45 },
    };
    constexpr int spacing = 960;
    constexpr int length = 48000 * 8;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voices) + (c.side == 0 ? " left" : " right"));
        Doubler doubler;
        prepare (doubler, { 1.0f, 1.0f, c.voices }, 2);
        juce::AudioBuffer<float> input (2, length);
        input.clear();
        for (int i = 0; i < length; i += spacing)
            input.setSample (c.side, i, 1.0f);
        const auto voices =
            TestSignals::difference (SectionHarness::processInBlocks (doubler, input, blockSize), input);

        const auto line = c.side == 0 ? 1104 : 1776;
        const auto centre = line + (c.side == 0 ? 288 : 384);
        // Half of the 20 ms is 0.010 s, so depth 0.1 gives 48 samples to either side of the centre
        // and depth 0.8 gives 384.
        const auto swing = 0.010 * c.depth * rate;
        // Past the chorus's 50 ms mix ramp; each window holds one impulse's voice.
        const auto delays = FxTest::arrivalTimes (voices, c.side, spacing, 4800, centre - 420, 840);
        double lowest = 1.0e9, highest = -1.0e9;
        std::vector<double> crossings;
        for (size_t k = 0; k < delays.size(); ++k)
        {
            lowest = std::min (lowest, delays[k]);
            highest = std::max (highest, delays[k]);
            // A negative product means the delay went from one side of the centre to the other
            // between two impulses. The time is therefore known to within one spacing, 20 ms.
            if (k > 0 && (delays[k - 1] - centre) * (delays[k] - centre) < 0.0)
                crossings.push_back ((double) k * spacing / rate);
        }
        EXPECT_NEAR (highest, centre + swing, 0.05 * swing + 2.0);
        // The floor matters at depth 0.8: on the left 1392 - 384 = 1008 is held at 1104 + 48 =
        // 1152. At depth 0.45 the lowest point is 1176 and the floor is not reached.
        EXPECT_NEAR (lowest, std::max (line + 0.001 * rate, centre - swing), 0.05 * swing + 2.0);
        ASSERT_GE (crossings.size(), 3u);
        // Averages over all crossings, so the 20 ms error of the first and last one is spread out.
        // At 0.4 Hz they lie 1.25 s apart and 1 / (2 x 1.25) gives the rate back. The 1 ms floor
        // cuts only below the centre and does not move them.
        const auto halfPeriod = (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
        EXPECT_NEAR (1.0 / (2.0 * halfPeriod), c.rateHz, 0.05 * c.rateHz);
    }
}

TEST (Doubler, VoicesWidenTheLevelWander)
{
    // A 100 Hz tone into one side: the voice's level over 60 s wanders within the amount and
    // uses most of it.
    struct Case
    {
        float voices;
        double amountDb;
    };
    const Case cases[] = { { 0.0f, 0.4 }, { 100.0f, 1.8 }, { 50.0f, 1.1 } };
    constexpr int length = 48000 * 60;
    // 4800 samples hold exactly ten cycles of the 100 Hz tone, so the RMS does not depend on where
    // in a cycle the window begins.
    constexpr int window = 4800;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.voices);
        Doubler doubler;
        prepare (doubler, { 1.0f, 1.0f, c.voices }, 2);
        const auto input = onlyChannel (TestSignals::sine (100.0, rate, length, 0.5f, 2), 0);
        const auto voices =
            TestSignals::difference (SectionHarness::processInBlocks (doubler, input, blockSize), input);
        // Full width keeps voice A at 1 / 1.1 of the tone on the left.
        const auto reference = 20.0 * std::log10 (0.5 / std::sqrt (2.0) / 1.1);
        double lowest = 100.0, highest = -100.0;
        for (int start = 24000; start + window <= length; start += window)
        {
            const auto levelDb = TestSignals::rmsDb (voices, 0, start, window) - reference;
            lowest = std::min (lowest, levelDb);
            highest = std::max (highest, levelDb);
        }
        EXPECT_LE (highest, c.amountDb + 0.05);
        EXPECT_GE (lowest, -c.amountDb - 0.05);
        // The whole range is twice the amount, so this asks for at least 60 % of it: 2.16 of 3.6
        // dB at voices 100. A voice with a constant level would pass the two limits above but not
        // this.
        EXPECT_GT (highest - lowest, 1.2 * c.amountDb);
    }
}

TEST (DoublerModulator, WandersSlowlyWithinTheAmount)
{
    // Legs last 1.5 to 4 s and end within +-amount dB, so over 100 ms the gain moves by no
    // more than a full swing's 0.1 / 1.5, plus the few thousandths the single-precision ramp
    // drifts over a leg before it lands on its target.
    for (const auto amountDb : { 0.4f, 1.8f })
    {
        SCOPED_TRACE (amountDb);
        DoublerModulator modulator;
        modulator.prepare (rate);
        modulator.setSeed (3);
        modulator.setAmountDb (amountDb);

        // At 1.8 dB the gain runs from about 0.813 to 1.230, a swing of 0.417. The largest move
        // allowed over 100 ms is then 0.417 x 0.1 / 1.5 + 0.012, about 0.040.
        const auto fullSwing = juce::Decibels::decibelsToGain (amountDb) - juce::Decibels::decibelsToGain (-amountDb);
        constexpr int stride = 4800;
        // The first move is measured from a gain of 1, so a wander that jumped away from unity at
        // its start would show up in largestMove.
        float lowest = 10.0f, highest = 0.0f, previous = 1.0f, largestMove = 0.0f;
        for (int n = 1; n <= 48000 * 60; ++n)
        {
            const auto gain = modulator.nextGain();
            lowest = std::min (lowest, gain);
            highest = std::max (highest, gain);
            if (n % stride == 0)
            {
                largestMove = std::max (largestMove, std::abs (gain - previous));
                previous = gain;
            }
        }
        EXPECT_LE (juce::Decibels::gainToDecibels (highest), amountDb + 0.02f);
        EXPECT_GE (juce::Decibels::gainToDecibels (lowest), -amountDb - 0.02f);
        EXPECT_GT (juce::Decibels::gainToDecibels (highest) - juce::Decibels::gainToDecibels (lowest), amountDb);
        EXPECT_LE (largestMove, fullSwing * 0.1f / 1.5f + 0.012f);
        EXPECT_GT (largestMove, 0.0f);
    }
}

TEST (DoublerModulator, TheSameSeedGivesTheSameWander)
{
    DoublerModulator a, b, other;
    for (auto* modulator : { &a, &b, &other })
        modulator->prepare (rate);
    a.setSeed (5);
    b.setSeed (5);
    other.setSeed (6);
    float largestSame = 0.0f, largestOther = 0.0f;
    // Ten seconds hold at least two complete legs even if they last the longest time of 4 s, so
    // the seeds are compared over more than the first target.
    for (int n = 0; n < 48000 * 10; ++n)
    {
        // Read once and kept, because nextGain moves the modulator on by a sample. A second call
        // for the other comparison would put it ahead of b and other.
        const auto gain = a.nextGain();
        largestSame = std::max (largestSame, std::abs (gain - b.nextGain()));
        largestOther = std::max (largestOther, std::abs (gain - other.nextGain()));
    }
    EXPECT_EQ (largestSame, 0.0f);
    EXPECT_GT (largestOther, 1.0e-3f);
}

// At level 0 the voices do not run. When the level rises they start clean: the output is
// the same, bit for bit, as that of a doubler cleaned at that moment and run from there,
// and restarting allocates nothing.
TEST (Doubler, VoicesSkippedAtLevelZeroStartCleanWhenTheLevelRises)
{
    for (const int numChannels : { 1, 2 })
    {
        SCOPED_TRACE (numChannels);
        const DoublerSettings settings { 0.0f, 0.6f, 40.0f };
        // Real noise and not silence, so that anything the idle voices had taken in would be heard
        // once the level rises.
        const auto idle = TestSignals::whiteNoise (blockSize * 12, 0.5f, numChannels, 21);
        const auto playing = TestSignals::whiteNoise (blockSize * 12, 0.5f, numChannels, 22);

        Doubler skipping;
        prepare (skipping, settings, numChannels);
        const auto idleOutput = SectionHarness::processInBlocks (skipping, idle, blockSize);
        for (int channel = 0; channel < numChannels; ++channel)
            EXPECT_EQ (FxTest::maxDifference (idleOutput, idle, channel), 0.0f);

        skipping.setLevel (0.8f);
        juce::AudioBuffer<float> output (playing);
        {
            // Only the first block after the rise is counted, as that is where the voices restart.
            // It is processed in place and without the harness, so buffers made by the test itself
            // do not enter the count.
            AllocationScope scope;
            juce::dsp::AudioBlock<float> first (output);
            first = first.getSubBlock (0, blockSize);
            skipping.process (juce::dsp::ProcessContextReplacing<float> (first));
            EXPECT_EQ (scope.allocations(), 0);
        }
        // Refers to the samples of output from the second block on without copying them, so output
        // must outlive it.
        juce::AudioBuffer<float> rest (output.getArrayOfWritePointers(), numChannels, blockSize,
                                       output.getNumSamples() - blockSize);
        const auto restOutput = SectionHarness::processInBlocks (skipping, rest, blockSize);

        Doubler reference;
        prepare (reference, { 0.8f, settings.width, settings.voices }, numChannels);
        reference.startClean();
        // The reference has the same seed but no idle time behind it. For every bit to agree,
        // twelve idle blocks must leave no trace in the delay lines, the chorus movement or the
        // level wander.
        const auto expected = SectionHarness::processInBlocks (reference, playing, blockSize);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            EXPECT_EQ (FxTest::maxDifference (output, expected, channel, 0, blockSize), 0.0f);
            for (int i = 0; i < restOutput.getNumSamples(); ++i)
                ASSERT_EQ (restOutput.getSample (channel, i), expected.getSample (channel, blockSize + i));
        }
        EXPECT_GT (FxTest::maxDifference (expected, playing, 0), 0.01f); // the voices are heard

        // Back to 0 and up again: nothing of the voices before comes out of silence.
        skipping.setLevel (0.0f);
        SectionHarness::processInBlocks (skipping, playing, blockSize);
        skipping.setLevel (0.8f);
        // 4800 samples, 100 ms, outlast the longest voice delay of 37 ms plus the chorus's delay,
        // so anything left over has time to come out.
        juce::AudioBuffer<float> silence (numChannels, (int) rate / 10);
        silence.clear();
        const auto after = SectionHarness::processInBlocks (skipping, silence, blockSize);
        for (int channel = 0; channel < numChannels; ++channel)
            EXPECT_EQ (after.getMagnitude (channel, 0, after.getNumSamples()), 0.0f);
    }
}
