/*
 * Tests one time section alone, without the processor around it: a reverb and a delay behind one
 * bypass, working in place on blocks. TimeRig plays the processor's part: it feeds values through
 * parameterChanged, prepares and resets, and syncs the delay to the play head before each block it
 * runs. The section keeps its tails and echoes from one run to the next, so tests that compare two
 * sounds use a fresh rig for each. Exact comparisons stand where samples must pass or match
 * untouched, small tolerances where block sizes or parameter units differ.
 */
#include "core/ids/TimeIds.h"
#include "dsp/time/TimeProcessor.h"
#include "tests/dsp/time/TimeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;

// A time section as the processor drives it: values arrive through parameterChanged.
struct TimeRig
{
    // The levels, type and feedback go in before prepare and reset; a test that needs other values
    // changes them afterwards with set. Sync index 6 is an eighth, half of the 24000-sample beat
    // at 120 BPM.
    explicit TimeRig (float reverbLevel, float delayLevel, int numChannels = 2, int blockSize = 512,
                      bool isExtra = false)
        : choice (TimeTest::makeSyncChoice (6)), extra (isExtra)
    {
        const auto& ids = extra ? extraTimeIds : mainTimeIds;
        time.delay.setSyncChoice (choice.get());
        set (ids.reverbMix, reverbLevel);
        set (ids.delayLevel, delayLevel);
        set (ids.delayFeedback, 50.0f);
        set (ids.delayDuck, 0.0f);
        set (ids.reverbType, 0.0f);
        time.prepare (SectionHarness::spec (rate, blockSize, numChannels));
        time.reset();
        head.bpm = 120.0; // eighth note: 12000 samples
    }

    void set (const juce::String& id, float value) { time.parameterChanged (id, value, extra); }

    // Works on a copy, so the input stays usable for comparison. The tempo is read again before
    // each block, so a new bpm takes effect at the next one, and the last block is cut to what is
    // left.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize = 512)
    {
        juce::AudioBuffer<float> output (input);
        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            time.delay.syncToHostTempo (&head);
            juce::dsp::AudioBlock<float> all (output);
            auto sub = all.getSubBlock ((size_t)start, (size_t)std::min (blockSize, output.getNumSamples() - start));
            time.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        return output;
    }

    std::array<float, 4> reverbMeters() const
    {
        return { time.reverbInputLevelLeft.load(), time.reverbInputLevelRight.load(), time.reverbOutputLevelLeft.load(),
                 time.reverbOutputLevelRight.load() };
    }

    // Declared before time and so destroyed after it: the delay was given a pointer to this
    // parameter.
    std::unique_ptr<juce::AudioParameterChoice> choice;
    bool extra;
    TimeTest::TestPlayHead head;
    TimeProcessor time;
};
} // namespace

TEST (TimeSection, ReverbLevelZeroSkipsTheReverbButNotTheDelay)
{
    TimeRig rig (0.0f, 100.0f);
    const auto input = impulse (13000, 100);
    const auto output = rig.run (input);
    // A stage that is skipped reads -60, while a reverb running on silence reads -100, so the
    // value tells the two apart.
    for (const auto level : rig.reverbMeters())
        EXPECT_EQ (level, -60.0f);
    // Nothing but the impulse and its first echo.
    EXPECT_EQ (output.getSample (0, 100), 1.0f);
    EXPECT_NEAR (output.getSample (0, 12100), 0.5f, 1.0e-6f);
    // The impulse at 100 echoes at 100 + 12000 = 12100, and the output may not differ from the
    // input before that; a trace of reverb would give a lower index. The -1 makes a missing echo
    // fail.
    EXPECT_EQ (firstSampleAbove (TestSignals::difference (output, input), 0, 1.0e-7f).value_or (-1), 12100);
}

TEST (TimeSection, ReverbMetersReadTheStagesInputAndOutput)
{
    struct Case
    {
        const char* name;
        int numChannels;
        float amplitude; // 0: silence
    };
    const Case cases[] = {
        { "silence with the reverb running reads -100 dB everywhere", 2, 0.0f },
        { "a stereo voice", 2, 0.5f },
        { "a mono block reads the same on both sides", 1, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TimeRig rig (100.0f, 0.0f, c.numChannels);
        auto input = voiceLikeSteady (220.0, rate, 24000, c.amplitude > 0.0f ? c.amplitude : 0.5f, c.numChannels);
        if (c.amplitude == 0.0f)
            input.clear();
        rig.run (input);
        const auto meters = rig.reverbMeters();
        if (c.amplitude == 0.0f)
        {
            for (const auto level : meters)
                EXPECT_EQ (level, -100.0f);
            continue;
        }
        // The rig cuts 24000 samples into 46 blocks of 512 and a last one of 448. The stretch
        // measured here is the last 512 samples, 64 more than that block; as the voice is steady,
        // its peak stays within the 0.01 dB allowed.
        const auto lastBlock = peakDb (input, 0, 24000 - 512);
        EXPECT_NEAR (meters[0], lastBlock, 0.01f);
        EXPECT_EQ (meters[0], meters[1]);
        EXPECT_GT (meters[2], meters[0]) << "the reverb adds to the voice";
        if (c.numChannels == 1)
        {
            EXPECT_EQ (meters[2], meters[3]);
        }
    }
}

TEST (TimeSection, BypassPassesTheBlockBitForBitAndFreezesTheMeters)
{
    TimeRig rig (100.0f, 100.0f);
    rig.run (voiceLikeSteady (220.0, rate, 4096, 0.5f, 2));
    const auto meters = rig.reverbMeters();
    const auto delayIn = rig.time.delay.inputLevelLeft.load();

    rig.set (mainTimeIds.bypass, 1.0f);
    // The noise is louder than the voice before it, 0.9 against 0.5, so meters that were still
    // running would move.
    const auto input = whiteNoise (24000, 0.9f, 2, 17);
    const auto output = rig.run (input);
    EXPECT_EQ (maxAbsDifference (input, output, 0), 0.0f);
    EXPECT_EQ (maxAbsDifference (input, output, 1), 0.0f);
    EXPECT_EQ (rig.reverbMeters(), meters);
    EXPECT_EQ (rig.time.delay.inputLevelLeft.load(), delayIn);
}

TEST (TimeSection, NonFiniteSamplesAreTakenAsSilence)
{
    // The reverb's loop and the delay's feedback would keep a NaN for good; the block is
    // worked on as if those samples were 0, and everything after stays clean.
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        auto input = voiceLikeSteady (220.0, rate, 48000, 0.5f, 2);
        auto clean = input;
        // Samples 700 and 701 are neighbours in one block and 5000 lies in a later one. The right
        // channel takes the negated value, which covers minus infinity; a negated NaN is still a
        // NaN.
        for (const int i : { 700, 701, 5000 })
        {
            input.setSample (0, i, bad);
            input.setSample (1, i, -bad);
            clean.setSample (0, i, 0.0f);
            clean.setSample (1, i, 0.0f);
        }
        TimeRig rig (100.0f, 60.0f), reference (100.0f, 60.0f);
        const auto output = rig.run (input);
        const auto expected = reference.run (clean);
        EXPECT_EQ (maxAbsDifference (expected, output, 0), 0.0f);
        EXPECT_EQ (maxAbsDifference (expected, output, 1), 0.0f);
    }
}

TEST (TimeSection, BlockSizesAgree)
{
    // The first block after prepare reaches the convolution as silence, whatever its size:
    // the voice starts after the longest first block.
    auto input = voiceLikeSteady (196.0, rate, 19200, 0.5f, 2);
    TimeTest::setSamples (input, 0, 512, 0.0f);
    const auto runWith = [&input] (int blockSize)
    {
        TimeRig rig (100.0f, 60.0f, 2, blockSize);
        rig.set (mainTimeIds.reverbDuck, -10.0f);
        rig.set (mainTimeIds.delayDuck, -10.0f);
        return rig.run (input, blockSize);
    };
    const auto expected = runWith (512);
    // Without audible reverb and delay, agreement between the block sizes would prove nothing.
    EXPECT_GT (rmsDb (TestSignals::difference (expected, input), 0), -40.0f);
    // 1 is the smallest block. 17 divides neither 512 nor 19200, so its blocks drift across those
    // of the reference and the last holds 7 samples. Both duckers are on, so a gain that moved
    // once per block would show here.
    for (const int blockSize : { 1, 17 })
    {
        SCOPED_TRACE (blockSize);
        const auto output = runWith (blockSize);
        EXPECT_LT (maxAbsDifference (expected, output, 0), 1.0e-5f);
        EXPECT_LT (maxAbsDifference (expected, output, 1), 1.0e-5f);
    }
}

TEST (TimeSection, TheExtraSetsDecayInSecondsMeetsTheMainSetsPercent)
{
    // "lateDecay" 50 % and "extraTimeLateDecay" 5 s (the centre of 0.1 ... 20 s) give the
    // same reverb.
    TimeRig main (100.0f, 0.0f), extra (100.0f, 0.0f, 2, 512, true);
    main.set (mainTimeIds.decay, 50.0f);
    extra.set (extraTimeIds.decay, 5.0f);
    const auto input = voiceLikeSteady (220.0, rate, 24000, 0.5f, 2);
    const auto a = main.run (input);
    const auto b = extra.run (input);
    EXPECT_LT (maxAbsDifference (a, b, 0), 1.0e-5f);

    // 3 s is a shorter decay: the sound differs.
    TimeRig shorter (100.0f, 0.0f, 2, 512, true);
    shorter.set (extraTimeIds.decay, 3.0f);
    EXPECT_GT (maxAbsDifference (a, shorter.run (input), 0), 1.0e-3f);
}

TEST (TimeSection, ProcessesWithoutAllocatingAcrossParameterChanges)
{
    TimeRig rig (100.0f, 60.0f);
    rig.set (mainTimeIds.reverbDuck, -12.0f);
    rig.set (mainTimeIds.delayDuck, -12.0f);
    auto buffer = whiteNoise (512, 0.5f);
    // Warms the section up. The run copies its buffer and so allocates, which is why the loop
    // below calls process directly.
    rig.run (buffer);

    // This scope spans the whole loop, so parameterChanged may not allocate either, nor the tempo
    // sync.
    AllocationScope scope;
    for (int i = 0; i < 120; ++i)
    {
        if (i % 12 == 0)
            rig.set (mainTimeIds.reverbType, (float)(i / 12 % 9));
        // Damping climbs from 300 to 12200 Hz and the tempo from 80 to 199 BPM, while the type
        // goes through all nine and back to 0.
        rig.set (mainTimeIds.damping, 300.0f + 100.0f * (float)i);
        rig.set (mainTimeIds.roomSize, (float)(i % 100));
        rig.set (mainTimeIds.delayPingPong, (float)(i % 2));
        rig.head.bpm = 80.0 + i;
        juce::dsp::AudioBlock<float> block (buffer);
        rig.time.delay.syncToHostTempo (&rig.head);
        rig.time.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_EQ (scope.frees(), 0);
}

// The reverb and the delay skip their work at level 0; when the level rises they start
// clean: what they held of the voice before the pause (the reverb's tail, the delay's
// echoes) does not come back. In the first two cases the voice ends 150 ms before the
// pause, so that only the paths' own memories still hold it; in the last it sounds up to
// the pause, so the reverb's feed filters still hold it as well.
TEST (TimeSection, PathsThatStartAgainStartClean)
{
    struct Case
    {
        const char* name;
        float reverbLevel, delayLevel;
        double voiceSeconds;
    };
    const Case cases[] = { { "reverb", 60.0f, 0.0f, 0.5 },
                           { "delay", 0.0f, 60.0f, 0.5 },
                           { "reverb, voice up to the pause", 60.0f, 0.0f, 0.65 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TimeRig rig (c.reverbLevel, c.delayLevel);
        const auto& ids = mainTimeIds;
        auto voice = voiceLikeSteady (220.0, rate, (int) (0.65 * rate), 0.5f, 2);
        // setSamples stops at the end of the buffer, so the length may be too large. In the 0.65 s
        // case the start is the end itself and the voice stays whole.
        TimeTest::setSamples (voice, (int) (c.voiceSeconds * rate), voice.getNumSamples(), 0.0f);
        const auto heard = rig.run (voice);
        ASSERT_GT (rmsDb (heard, 0, (int) (0.5 * rate)), -50.0f); // still ringing at the pause

        juce::AudioBuffer<float> silence (2, (int) rate);
        silence.clear();
        rig.set (ids.reverbMix, 0.0f);
        rig.set (ids.delayLevel, 0.0f);
        // A view of the first 1024 samples, two blocks. Copying a JUCE buffer that refers to
        // outside memory shares that memory, so the run works inside silence itself, which stays
        // zero because the pause puts out exact zeros, as checked next.
        const auto paused = rig.run (juce::AudioBuffer<float> (silence.getArrayOfWritePointers(), 2, 0, 1024));
        EXPECT_EQ (paused.getMagnitude (0, 1024), 0.0f);

        rig.set (ids.reverbMix, c.reverbLevel);
        rig.set (ids.delayLevel, c.delayLevel);
        juce::AudioBuffer<float> after (silence);
        {
            // The restart is counted too: starting clean happens while audio runs and may not
            // allocate. The buffer is copied before the scope opens.
            AllocationScope scope;
            juce::dsp::AudioBlock<float> all (after);
            for (int start = 0; start < after.getNumSamples(); start += 512)
            {
                rig.time.delay.syncToHostTempo (&rig.head);
                auto block = all.getSubBlock ((size_t) start, (size_t) std::min (512, after.getNumSamples() - start));
                rig.time.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            EXPECT_EQ (scope.allocations(), 0);
        }
        // The input is silence, so anything heard here is left over from before the pause.
        EXPECT_LT (peakDb (after, 0), -90.0f);
    }
}
