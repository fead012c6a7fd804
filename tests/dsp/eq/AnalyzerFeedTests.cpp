/*
 * Checks how AnalyzerSampleFifo regroups samples into blocks of its prepared size, first alone and
 * then as fed by EQ. The tests push audio with update and pull blocks with getAudioBuffer, where
 * ramp values show which samples each block holds. A full block is queued only when the next
 * sample arrives, so the last one stays behind, and the expected counts rest on this. The EQ tests
 * run audio through the filter and compare the first fifo with the mono mix of the output, or with
 * zeros when bypassed.
 */
#include "dsp/eq/EQ.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// A ramp continues across calls, so each queued block shows which samples it holds.
juce::AudioBuffer<float> rampBlock (int numSamples, int& next)
{
    // The counter belongs to the caller and carries on between calls. Its values stay in the
    // thousands, where a float holds each whole number exactly, so the tests can compare with
    // equality.
    juce::AudioBuffer<float> block (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        block.setSample (0, i, (float) next++);
    return block;
}
} // namespace

TEST (AnalyzerSampleFifo, RegroupsAnyHostBlocksIntoPreparedBlocks)
{
    struct Case
    {
        const char* name;
        int preparedSize, hostBlock, calls;
    };
    // The host blocks divide the prepared size, equal it, do not fit it evenly or exceed it. One
    // call of 1000 samples must queue (1000 - 1) / 64 = 15 blocks of 64 at once.
    const Case cases[] = {
        { "512 from 128", 512, 128, 12 },
        { "512 from 512", 512, 512, 5 },
        { "512 from 100", 512, 100, 30 },
        { "64 from 1000", 64, 1000, 1 },
        { "256 from 1", 256, 1, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AnalyzerSampleFifo fifo (0);
        fifo.prepare (c.preparedSize);
        EXPECT_TRUE (fifo.isPrepared());
        EXPECT_EQ (fifo.getBlockSize(), c.preparedSize);

        int next = 0;
        for (int call = 1; call <= c.calls; ++call)
        {
            fifo.update (rampBlock (c.hostBlock, next));
            // A block is queued when the sample after it arrives.
            const auto expectedReady = juce::jmin (29, (call * c.hostBlock - 1) / c.preparedSize);
            ASSERT_EQ (fifo.getNumCompleteBuffersAvailable(), expectedReady) << "after call " << call;
        }

        juce::AudioBuffer<float> pulled;
        // Blocks come out oldest first with no gap or overlap: block 2 of size 64 starts with the
        // value 128.
        for (int block = 0; fifo.getAudioBuffer (pulled); ++block)
        {
            ASSERT_EQ (pulled.getNumSamples(), c.preparedSize);
            for (int i = 0; i < c.preparedSize; ++i)
                ASSERT_EQ (pulled.getSample (0, i), (float) (block * c.preparedSize + i)) << "block " << block;
        }
    }
}

TEST (AnalyzerSampleFifo, FullQueueDropsNewBlocksUntilTheConsumerPulls)
{
    AnalyzerSampleFifo fifo (0);
    fifo.prepare (128);
    int next = 0;
    // The first sample of each call completes the block before it, so 40 calls offer blocks 0 to
    // 38. Block 39 is full but still waiting.
    for (int call = 0; call < 40; ++call)
        fifo.update (rampBlock (128, next));
    EXPECT_EQ (fifo.getNumCompleteBuffersAvailable(), 29);

    // The 29 oldest blocks were kept; blocks 29 to 38 were dropped.
    juce::AudioBuffer<float> pulled;
    ASSERT_TRUE (fifo.getAudioBuffer (pulled));
    EXPECT_EQ (pulled.getSample (0, 0), 0.0f);
    EXPECT_EQ (fifo.getNumCompleteBuffersAvailable(), 28);

    fifo.update (rampBlock (128, next)); // queues block 39, completed by the first sample of 40
    EXPECT_EQ (fifo.getNumCompleteBuffersAvailable(), 29);
    // A start value that no block holds, so the check below fails if nothing is pulled.
    float last = -1.0f;
    while (fifo.getAudioBuffer (pulled))
        last = pulled.getSample (0, 0);
    // Block 39 directly follows block 28 in the queue: the dropped blocks leave a jump in the
    // samples, not silence.
    EXPECT_EQ (last, 39.0f * 128.0f);
}

TEST (AnalyzerSampleFifo, ReadsOnlyItsChannel)
{
    AnalyzerSampleFifo second (1);
    second.prepare (16);
    // The fifo reads channel 1, which a mono buffer lacks. Had it taken these 64 samples from
    // channel 0, three blocks of 16 would be ready.
    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    second.update (mono);
    EXPECT_EQ (second.getNumCompleteBuffersAvailable(), 0);

    juce::AudioBuffer<float> stereo (2, 40);
    for (int i = 0; i < 40; ++i)
    {
        stereo.setSample (0, i, -1.0f);
        stereo.setSample (1, i, (float) i);
    }
    second.update (stereo);
    juce::AudioBuffer<float> pulled;
    ASSERT_TRUE (second.getAudioBuffer (pulled));
    // The value 5 at index 5 shows the right channel, and also that the mono call left no samples
    // at the front of the block.
    EXPECT_EQ (pulled.getSample (0, 5), 5.0f);
}

//==============================================================================
namespace
{
constexpr double sampleRate = 48000.0;
// This is also the size of the blocks the EQ queues for the analyser, as the tests below expect.
constexpr int maximumBlock = 256;

// Empties the fifo, oldest block first. push_back copies each block, so the buffer can be reused
// for the next pull.
std::vector<juce::AudioBuffer<float>> pullAll (AnalyzerSampleFifo& fifo)
{
    std::vector<juce::AudioBuffer<float>> blocks;
    juce::AudioBuffer<float> pulled;
    while (fifo.getAudioBuffer (pulled))
        blocks.push_back (pulled);
    return blocks;
}
} // namespace

TEST (EqAnalyserFeed, ReceivesTheMonoMixOfTheFilteredBlock)
{
    struct Case
    {
        const char* name;
        int channels;
    };
    const Case cases[] = { { "mono: channel 0 as processed", 1 }, { "stereo: mean of both channels", 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EQ eq;
        eq.lowPeak.gain = 9.0f; // the analyser shows the EQ's output, not its input
        eq.prepare (SectionHarness::spec (sampleRate, maximumBlock, c.channels));

        // Three full blocks go in but only two are queued, (768 - 1) / 256 = 2, because no sample
        // follows the third.
        juce::AudioBuffer<float> input (c.channels, maximumBlock * 3);
        juce::Random random (3);
        for (int channel = 0; channel < c.channels; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (channel, i, random.nextFloat() - 0.5f);

        // Blocks of 96 do not divide 256, so the queued blocks join pieces of several process
        // calls.
        const auto output = SectionHarness::processInBlocks (eq, input, 96);
        // Makes sure the filter changes the sound. Otherwise a feed taken before the filter would
        // pass the comparison below as well.
        EXPECT_GT (TestSignals::maxAbsDifference (output, input, 0), 0.01f);

        const auto blocks = pullAll (eq.firstChannelFifo);
        ASSERT_EQ (blocks.size(), 2u);
        for (size_t b = 0; b < blocks.size(); ++b)
            for (int i = 0; i < maximumBlock; ++i)
            {
                const auto n = (int) b * maximumBlock + i;
                // The comparison is exact, so the feed has to equal this sum times one half to the
                // last bit.
                const auto expected = c.channels == 1
                                          ? output.getSample (0, n)
                                          : (output.getSample (0, n) + output.getSample (1, n)) * 0.5f;
                ASSERT_EQ (blocks[b].getSample (0, i), expected) << n;
            }
        // The second fifo is prepared but gets nothing, even in stereo, since the mix goes to the
        // first.
        EXPECT_EQ (eq.secondChannelFifo.getNumCompleteBuffersAvailable(), 0);
        EXPECT_TRUE (eq.secondChannelFifo.isPrepared());
    }
}

TEST (EqAnalyserFeed, BypassedPassesAudioUntouchedAndFeedsZerosOfTheMaximumBlock)
{
    EQ eq;
    eq.lowPeak.gain = 9.0f;
    // Set before prepare, so the EQ starts out bypassed and the very first sample must already
    // match the input.
    eq.bypassed = true;
    eq.prepare (SectionHarness::spec (sampleRate, maximumBlock, 2));

    const auto input = TestSignals::whiteNoise (100 * 4, 0.5f, 2);
    const auto output = SectionHarness::processInBlocks (eq, input, 100);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (TestSignals::maxAbsDifference (output, input, channel), 0.0f);

    // Four bypassed blocks of 100 samples feed four blocks of 256 zeros; the last waits
    // for a following sample.
    const auto blocks = pullAll (eq.firstChannelFifo);
    // The feed counts 4 * 256 = 1024 samples and (1024 - 1) / 256 = 3 blocks are ready. The 400
    // samples of real audio would have given only one.
    ASSERT_EQ (blocks.size(), 3u);
    for (const auto& block : blocks)
    {
        EXPECT_EQ (block.getNumSamples(), maximumBlock);
        EXPECT_EQ (block.getMagnitude (0, 0, maximumBlock), 0.0f);
    }
    EXPECT_EQ (eq.secondChannelFifo.getNumCompleteBuffersAvailable(), 0);
}
