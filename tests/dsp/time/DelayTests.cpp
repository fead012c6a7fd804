/*
 * Feeds ZELDelay with impulses, sines, noise and voice-like signals and reads echo times, echo
 * heights, meters and ducking from the result. DelayRig holds a delay with known settings and
 * keeps the order a host needs: syncToHostTempo with the play head first, then process on that
 * block in place. Tempo and note value give the delay time; feedback and level give the echo
 * heights. Many tests use an eighth note at 120 BPM, which is 250 ms or 12000 samples at 48 kHz.
 */
#include "dsp/time/ZELDelay.h"
#include "tests/dsp/time/TimeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace TestSignals;

namespace
{
// Sync choice indices: half, quarter, eighth, sixteenth note, each straight, dotted, triplet.
enum NoteValue
{
    // The index is 3 x length + variant, with straight 0, dotted 1 and triplet 2: a dotted eighth
    // is 3 x 2 + 1 = 7, a sixteenth triplet 3 x 3 + 2 = 11.
    halfNote = 0,
    halfTriplet = 2,
    dottedHalf = 1,
    quarterNote = 3,
    eighthNote = 6,
    dottedEighth = 7,
    sixteenthTriplet = 11
};

struct DelayRig
{
    explicit DelayRig (double sampleRate, int noteValue = eighthNote, int blockSize = 512)
        : rate (sampleRate), block (blockSize), choice (TimeTest::makeSyncChoice (noteValue))
    {
        // With level 1, feedback 0.5 and no ducking, a unit impulse returns first at 0.5, the
        // height several tests expect.
        delay.setSyncChoice (choice.get());
        delay.setLevel (1.0f);
        delay.setFeedback (0.5f);
        delay.setDuckRange (0.0f);
        delay.prepare (SectionHarness::spec (rate, block, 2));
    }

    // Blocks of the rig's size; the play head is read before each block, as the processor does.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, juce::AudioPlayHead* head)
    {
        juce::AudioBuffer<float> output (input);
        for (int start = 0; start < output.getNumSamples(); start += block)
        {
            delay.syncToHostTempo (head);
            juce::dsp::AudioBlock<float> all (output);
            auto sub = all.getSubBlock ((size_t)start, (size_t)std::min (block, output.getNumSamples() - start));
            delay.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        return output;
    }

    double rate;
    int block;
    // Declared before the delay, so it is built first and destroyed last; the delay is given its
    // bare address.
    std::unique_ptr<juce::AudioParameterChoice> choice;
    ZELDelay delay;
};

// Index of the first echo of an impulse at sample 0, if any.
std::optional<int> firstEcho (const juce::AudioBuffer<float>& output, int channel)
{
    // Sample 0 holds the dry impulse, so the search starts after it.
    for (int i = 1; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (channel, i)) > 1.0e-6f)
            return i;
    return std::nullopt;
}
} // namespace

TEST (Delay, TheTimeFollowsTheHostTempoAndTheNoteValue)
{
    struct Case
    {
        const char* name;
        double rate, bpm;
        int noteValue;
        int expectedSamples;
    };
    // In the 90.7 BPM row the tempo drops to 90 and the quarter, 60000 / 90 = 666.67 ms, to 666
    // ms, or 31968 samples. The note value is applied after that truncation and keeps its
    // fraction: the half-note triplet is 500 x 2 x 2/3 = 666.67 ms, hence 29400 samples and not
    // 29370.
    const Case cases[] = {
        { "dotted eighth at 120 BPM, 48 kHz", 48000.0, 120.0, dottedEighth, 18000 },
        { "half-note triplet at 120 BPM, 44.1 kHz", 44100.0, 120.0, halfTriplet, 29400 },
        { "quarter at 90.7 BPM runs at 90 BPM (666 ms)", 48000.0, 90.7, quarterNote, 31968 },
        { "sixteenth triplet at 100 BPM, 44.1 kHz", 44100.0, 100.0, sixteenthTriplet, 4410 },
        { "half note at 60 BPM", 48000.0, 60.0, halfNote, 96000 },
        { "a dotted half at 10 BPM stops at 6 s", 48000.0, 10.0, dottedHalf, 288000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig (c.rate, c.noteValue);
        TimeTest::TestPlayHead head;
        head.bpm = c.bpm;
        const auto output = rig.run (impulse (c.expectedSamples + 1000), &head);
        for (int channel = 0; channel < 2; ++channel)
        {
            // A missing echo becomes -1, which matches no expected time and so fails with a
            // readable value.
            EXPECT_EQ (firstEcho (output, channel).value_or (-1), c.expectedSamples);
            EXPECT_NEAR (output.getSample (channel, c.expectedSamples), 0.5f, 1.0e-6f);
        }
    }
}

TEST (Delay, WithoutAUsableTempoThePreviousTimeStays)
{
    // Before any tempo the time is 0.4 s at 44.1 kHz: 17640 samples. After 120 BPM with an
    // eighth note it is 250 ms: 12000 samples at 48 kHz.
    struct Case
    {
        const char* name;
        bool firstAt120;
        bool hasHead, hasPosition;
        std::optional<double> bpm;
        int expectedSamples;
    };
    // The last row is the lowest tempo accepted: an eighth at 1 BPM would be 30 s, so the 6 s
    // limit applies and gives 288000 samples at 48 kHz.
    const Case cases[] = {
        { "no tempo yet", false, true, true, std::nullopt, 17640 },
        { "no play head", true, false, true, std::nullopt, 12000 },
        { "no position", true, true, false, std::nullopt, 12000 },
        { "a position without tempo", true, true, true, std::nullopt, 12000 },
        { "a tempo below 1 BPM", true, true, true, 0.5, 12000 },
        { "a tempo of 0", true, true, true, 0.0, 12000 },
        { "1 BPM is a tempo", true, true, true, 1.0, 288000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig (48000.0, eighthNote);
        TimeTest::TestPlayHead head;
        // A single call without audio is enough to set the time; run then offers the unusable
        // tempo before each block.
        if (c.firstAt120)
        {
            head.bpm = 120.0;
            rig.delay.syncToHostTempo (&head);
        }
        head.bpm = c.bpm;
        head.hasPosition = c.hasPosition;
        const auto output = rig.run (impulse (c.expectedSamples + 512), c.hasHead ? &head : nullptr);
        EXPECT_EQ (firstEcho (output, 0).value_or (-1), c.expectedSamples);
    }
}

TEST (Delay, EveryEchoIsScaledByTheFeedback)
{
    // With feedback f and level g the echoes of an impulse are f g, f^2 g, f^3 g ...
    struct Case
    {
        const char* name;
        float feedback, level;
    };
    // Level acts outside the loop: 0.5 and 0.8 give 0.4, 0.2, 0.1. Inside it, the second echo
    // would be 0.16.
    const Case cases[] = {
        { "half feedback, level 0.8", 0.5f, 0.8f },
        { "full feedback repeats at full level", 1.0f, 1.0f },
        { "no feedback, no echo at all", 0.0f, 1.0f },
    };
    constexpr int delaySamples = 12000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig (48000.0, eighthNote);
        rig.delay.setFeedback (c.feedback);
        rig.delay.setLevel (c.level);
        TimeTest::TestPlayHead head;
        head.bpm = 120.0;
        const auto input = impulse (4 * delaySamples + 100);
        const auto output = rig.run (input, &head);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (output.getSample (channel, 0), 1.0f);
            auto expected = c.level;
            for (int echo = 1; echo <= 3; ++echo)
            {
                expected *= c.feedback;
                EXPECT_NEAR (output.getSample (channel, echo * delaySamples), expected, 1.0e-6f) << "echo " << echo;
            }
            // Feedback already scales the first echo, so at zero the output has to equal the input
            // exactly.
            if (c.feedback == 0.0f)
            {
                EXPECT_EQ (maxAbsDifference (input, output, channel), 0.0f);
            }
        }
    }
}

TEST (Delay, PingPongAlternatesTheSidesAndWidthMixesThem)
{
    // An impulse on both sides: the first echo (f g) comes from line 0, the second (f^2 g)
    // from line 1. Width 0 keeps them on their sides, 0.5 makes the sides equal, 1 swaps.
    struct Case
    {
        const char* name;
        float widthParameter; // "Delay Stereo Width", -100 ... 100
        float firstLeft, firstRight, secondLeft, secondRight;
    };
    // With feedback 0.5 and level 1 the echoes are 0.5 and 0.25 high. At width 0 each is halved
    // over both sides, giving 0.25 and then 0.125.
    const Case cases[] = {
        { "width -100", -100.0f, 0.5f, 0.0f, 0.0f, 0.25f },
        { "width 0", 0.0f, 0.25f, 0.25f, 0.125f, 0.125f },
        { "width +100", 100.0f, 0.0f, 0.5f, 0.25f, 0.0f },
    };
    constexpr int delaySamples = 12000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig (48000.0, eighthNote);
        rig.delay.setPingPong (true);
        // Maps -100 ... 100 to 0 ... 1, so the parameter's 0 becomes the equal mix of 0.5.
        rig.delay.setWidth ((c.widthParameter + 100.0f) / 200.0f);
        TimeTest::TestPlayHead head;
        head.bpm = 120.0;
        const auto output = rig.run (impulse (2 * delaySamples + 100), &head);
        EXPECT_NEAR (output.getSample (0, delaySamples), c.firstLeft, 1.0e-6f);
        EXPECT_NEAR (output.getSample (1, delaySamples), c.firstRight, 1.0e-6f);
        EXPECT_NEAR (output.getSample (0, 2 * delaySamples), c.secondLeft, 1.0e-6f);
        EXPECT_NEAR (output.getSample (1, 2 * delaySamples), c.secondRight, 1.0e-6f);
    }
}

TEST (Delay, AMonoBlockInPingPongEchoesLikeTheNormalMode)
{
    DelayRig rig (48000.0, eighthNote);
    rig.delay.setPingPong (true);
    TimeTest::TestPlayHead head;
    head.bpm = 120.0;
    // One channel has no other side to alternate with, so both echoes must land on it, at 0.5 and
    // 0.25.
    const auto output = rig.run (impulse (24100, 0, 1.0f, 1), &head);
    EXPECT_NEAR (output.getSample (0, 12000), 0.5f, 1.0e-6f);
    EXPECT_NEAR (output.getSample (0, 24000), 0.25f, 1.0e-6f);
    // The left and right meters must agree even though there is no right channel.
    EXPECT_FLOAT_EQ (rig.delay.inputLevelLeft.load(), rig.delay.inputLevelRight.load());
    EXPECT_FLOAT_EQ (rig.delay.outputLevelLeft.load(), rig.delay.outputLevelRight.load());
}

TEST (Delay, LevelZeroLeavesTheBlockAloneButMetersTheInput)
{
    DelayRig rig (48000.0, eighthNote);
    rig.delay.setLevel (0.0f);
    TimeTest::TestPlayHead head;
    head.bpm = 120.0;
    const auto input = sine (440.0, 48000.0, 30000, 0.5f);
    const auto output = rig.run (input, &head);
    EXPECT_EQ (maxAbsDifference (input, output, 0), 0.0f);
    EXPECT_EQ (maxAbsDifference (input, output, 1), 0.0f);
    // A sine of amplitude 0.5 peaks at 20 log10 (0.5) = -6.02 dB; its RMS would read about -9 dB.
    // The output meters rest at their -60 dB floor.
    EXPECT_NEAR (rig.delay.inputLevelLeft.load(), -6.02f, 0.05f);
    EXPECT_EQ (rig.delay.outputLevelLeft.load(), -60.0f);
    EXPECT_EQ (rig.delay.outputLevelRight.load(), -60.0f);
}

TEST (Delay, DuckingHoldsTheEchoesDownUnderTheVoice)
{
    // The voice holds for 1.2 s; echoes (500 ms) fall under it from 0.5 s on. "Delay Duck"
    // limits the dip; 150 ms release brings the echoes back after the voice stops.
    struct Case
    {
        const char* name;
        float duckDb;
        float expectedDipDb;
    };
    const Case cases[] = {
        { "0 dB: the echoes stay", 0.0f, 0.0f },
        { "-10 dB", -10.0f, 10.0f },
        { "-20 dB", -20.0f, 20.0f },
    };
    constexpr double rate = 48000.0;
    auto input = voiceLikeSteady (220.0, rate, (int)(2.0 * rate), 0.5f, 2);
    TimeTest::setSamples (input, (int)(1.2 * rate), input.getNumSamples(), 0.0f);
    TimeTest::TestPlayHead head;
    head.bpm = 120.0;

    // The reference runs with a duck range of 0 dB. Subtracting the input from both runs leaves
    // the echoes alone, so the dry voice cannot hide the dip.
    DelayRig plain (rate, quarterNote);
    const auto reference = TestSignals::difference (plain.run (input, &head), input);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig (rate, quarterNote);
        rig.delay.setDuckRange (c.duckDb);
        const auto echoes = TestSignals::difference (rig.run (input, &head), input);
        // Each window is 0.2 s long. The one at 0.8 s lies after the first echo at 0.5 s and
        // before the voice ends at 1.2 s; the one at 1.6 s starts 0.4 s after that end, well past
        // the 150 ms release.
        const auto window = [&] (const juce::AudioBuffer<float>& b, double from)
        { return TimeTest::rmsDbAll (b, (int)(from * rate), (int)(0.2 * rate)); };
        EXPECT_NEAR (window (reference, 0.8) - window (echoes, 0.8), c.expectedDipDb, 1.5f) << "under the voice";
        EXPECT_NEAR (window (reference, 1.6) - window (echoes, 1.6), 0.0f, 1.0f) << "after the voice";
        if (c.duckDb < 0.0f)
        {
            EXPECT_NEAR (rig.delay.ducker.gainComputer.maxGainReduction.load(), 0.0f, 0.5f) << "recovered";
        }
    }
}

TEST (Delay, ProcessesWithoutAllocatingAsTheTempoChanges)
{
    DelayRig rig (48000.0, dottedEighth);
    rig.delay.setPingPong (true);
    rig.delay.setDuckRange (-20.0f);
    TimeTest::TestPlayHead head;
    auto buffer = whiteNoise (512, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    head.bpm = 100.0;
    // One round of sync and process comes before the counting, so work done on first use is left
    // out.
    rig.delay.syncToHostTempo (&head);
    rig.delay.process (juce::dsp::ProcessContextReplacing<float> (block));

    AllocationScope scope;
    for (int i = 0; i < 50; ++i)
    {
        // The tempo climbs from 60 to 241.3 BPM, so the delay time shrinks from 750 ms to about
        // 186 ms while nothing may be allocated or freed.
        head.bpm = 60.0 + i * 3.7;
        rig.delay.syncToHostTempo (&head);
        rig.delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_EQ (scope.frees(), 0);
}

TEST (Delay, EchoesKeepTheirBits)
{
    // A hash of every output sample's bits, recorded before the delay line was rewritten:
    // whole and fractional times (dotted, triplet), tempo changes between blocks, uneven
    // blocks, ping-pong, a mono block, ducking, a pause at level 0, and long enough at a
    // low rate for the line to wrap around.
    if (! recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        const char* name;
        double rate;
        int noteValue;
        bool pingPong;
        int numChannels;
        float duckDb;
        std::uint64_t expected;
    };
    // The hashes belong to this exact input and sequence of calls: changing a setting, a block
    // size or a tempo step below invalidates them.
    const Case cases[] = {
        { "straight, stereo", 48000.0, eighthNote, false, 2, 0.0f, 9740052231580004955ull },
        { "dotted, ping-pong, ducked", 44100.0, dottedEighth, true, 2, -20.0f, 5986625886057892183ull },
        { "triplet, ping-pong, mono block", 48000.0, sixteenthTriplet, true, 1, 0.0f, 12429943472180931419ull },
        { "half triplet, wrapping at a low rate", 8000.0, halfTriplet, false, 2, -10.0f, 5855698582331201107ull },
        { "dotted half, ping-pong, wrapping", 8000.0, dottedHalf, true, 2, 0.0f, 14925267991797556544ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayRig rig (c.rate, c.noteValue, 700);
        rig.delay.setPingPong (c.pingPong);
        rig.delay.setFeedback (0.7f);
        rig.delay.setLevel (0.6f);
        rig.delay.setWidth (0.3f);
        rig.delay.setDuckRange (c.duckDb);
        auto buffer = voiceLikeSteady (233.0, c.rate, (int) (9.0 * c.rate), 0.4f, c.numChannels);
        TimeTest::setSamples (buffer, (int) (1.5 * c.rate), (int) (0.7 * c.rate), 0.0f);
        TimeTest::TestPlayHead head;
        // Five blocks add up to 1501 samples, so block edges keep shifting against the delay time.
        // The largest size equals the 700 the rig is prepared for.
        const int sizes[] = { 700, 33, 256, 1, 511 };
        int index = 0;
        for (int start = 0; start < buffer.getNumSamples(); ++index)
        {
            // The steps fall at blocks 40 and 80, or samples 12008 and 24016. At 97 BPM a dotted
            // eighth is 618 x 0.75 = 463.5 ms, which at 44.1 kHz is 20440.35 samples, one of the
            // fractional times.
            head.bpm = index < 40 ? 97.0 : (index < 80 ? 131.0 : 43.0);
            // Blocks 60 to 63 run at level 0, a pause of 990 samples, before the level returns to
            // 0.6.
            rig.delay.setLevel (index >= 60 && index < 64 ? 0.0f : 0.6f);
            const auto size = std::min (sizes[index % 5], buffer.getNumSamples() - start);
            rig.delay.syncToHostTempo (&head);
            juce::dsp::AudioBlock<float> all (buffer);
            auto sub = all.getSubBlock ((size_t) start, (size_t) size);
            rig.delay.process (juce::dsp::ProcessContextReplacing<float> (sub));
            start += size;
        }
        EXPECT_EQ (bitHash (buffer), c.expected);
    }
}
