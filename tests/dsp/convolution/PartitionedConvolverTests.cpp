/*
 * Compares the partitioned convolver with plain time-domain convolution and checks the promises
 * its callers rely on: no latency, a clean restart, silence for non-finite input and no allocation
 * while running. Impulses and inputs come from a cache of seeded noise, with their reference
 * results stored beside them. A typical test loads an impulse, calls setImpulse with a block size,
 * drives the input through in blocks and bounds the relative error at 1e-5, which is 100 dB below
 * the reference's peak. Other tests look at the planned stages directly.
 */
#include "dsp/convolution/ImpulseResponseBuffer.h"
#include "dsp/convolution/PartitionedConvolver.h"
#include "tests/dsp/convolution/ConvolutionTestTools.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace ConvolutionTestTools;

namespace
{
enum class Layout
{
    mono,         // one input channel, one impulse channel
    stereo,       // two input channels, two different impulse channels
    stereoShared, // two input channels, an impulse whose two channels are equal
};

const char* layoutName (Layout layout)
{
    switch (layout)
    {
        case Layout::mono: return "mono";
        case Layout::stereo: return "stereo";
        case Layout::stereoShared: return "stereo, equal impulse channels";
    }
    // No enumerator gets here; the line gives the function a result on every path.
    return "";
}

// Inputs and impulses per impulse length, with their references computed once.
struct Fixture
{
    juce::AudioBuffer<float> input;
    std::vector<std::vector<float>> impulse; // two different channels
    std::map<Layout, std::vector<std::vector<double>>> expected;
};

// Builds the data for one impulse length on first use and keeps it for the rest of the run. The
// plain convolution is the slow part: for 19200 taps and 25200 samples it takes about 300 million
// products per channel. Entries of a std::map stay where they are when others are added, so the
// returned reference remains valid after later calls with other lengths.
const Fixture& fixtureFor (int impulseLength)
{
    static std::map<int, Fixture> cache;
    auto found = cache.find (impulseLength);
    if (found != cache.end())
        return found->second;

    Fixture f;
    // 6000 samples beyond the impulse length let the output reach the point where the full impulse
    // is in play, and run past it by more than the largest block, 4096.
    const auto numSamples = impulseLength + 6000;
    // Seeds depend on the length, so each fixture has its own noise but is the same in every run.
    f.input = TestSignals::whiteNoise (numSamples, 0.5f, 2, 1234 + impulseLength);
    f.impulse = decayingNoiseImpulse (impulseLength, 2, 99 + impulseLength);

    const auto convolve = [&] (int inputChannel, int impulseChannel)
    {
        return referenceConvolution (f.input.getReadPointer (inputChannel), numSamples,
                                     f.impulse[(size_t) impulseChannel].data(), impulseLength);
    };
    const auto left = convolve (0, 0);
    f.expected[Layout::mono] = { left };
    f.expected[Layout::stereo] = { left, convolve (1, 1) };
    // The right input goes through the left impulse, matching the two equal channels that
    // loadImpulse puts in for this layout.
    f.expected[Layout::stereoShared] = { left, convolve (1, 0) };
    return cache.emplace (impulseLength, std::move (f)).first->second;
}

void loadImpulse (ImpulseResponseBuffer& buffer, const Fixture& f, Layout layout)
{
    switch (layout)
    {
        case Layout::mono: fillImpulse (buffer, { f.impulse[0] }, 48000.0); break;
        case Layout::stereo: fillImpulse (buffer, f.impulse, 48000.0); break;
        // Two copies are loaded on purpose, not one channel: the convolver has to find out for
        // itself that they are equal.
        case Layout::stereoShared: fillImpulse (buffer, { f.impulse[0], f.impulse[0] }, 48000.0); break;
    }
}

juce::AudioBuffer<float> inputFor (const Fixture& f, Layout layout)
{
    // The mono layout takes just the left channel, the one its reference was computed from.
    juce::AudioBuffer<float> input (layout == Layout::mono ? 1 : 2, f.input.getNumSamples());
    for (int c = 0; c < input.getNumChannels(); ++c)
        input.copyFrom (c, 0, f.input, c, 0, f.input.getNumSamples());
    return input;
}
} // namespace

TEST (PartitionedConvolver, MatchesDirectConvolutionWithoutLatency)
{
    // The impulse lengths run from a single tap to 19200, and the blocks include 441, which is not
    // a power of two. With three layouts that makes 48 combinations, but the cache computes the
    // references for just four lengths.
    for (auto impulseLength : { 1, 255, 4410, 19200 })
        for (auto blockSize : { 64, 441, 512, 4096 })
            for (auto layout : { Layout::mono, Layout::stereo, Layout::stereoShared })
            {
                SCOPED_TRACE (std::string ("impulse ") + std::to_string (impulseLength) + ", block "
                              + std::to_string (blockSize) + ", " + layoutName (layout));
                const auto& f = fixtureFor (impulseLength);
                ImpulseResponseBuffer impulse;
                loadImpulse (impulse, f, layout);

                PartitionedConvolver convolver;
                // The return value is the latency in samples, so zero is part of what is tested
                // here, together with alwaysReady below.
                EXPECT_EQ (convolver.setImpulse (impulse, blockSize), 0);
                const auto result = drive (convolver, inputFor (f, layout), blockSize);

                EXPECT_TRUE (result.alwaysReady);
                const auto& expected = f.expected.at (layout);
                for (int c = 0; c < result.output.getNumChannels(); ++c)
                    EXPECT_LT (relativeError (result.output.getReadPointer (c), expected[(size_t) c]), 1.0e-5)
                        << "channel " << c;
            }
}

TEST (PartitionedConvolver, PlansGrowingStagesBehindTheirOffsets)
{
    struct Stage
    {
        int fftSize, offset, length;
    }; // fftSize 0: direct
    struct Case
    {
        const char* name;
        int blockSize, impulseLength;
        std::vector<Stage> stages;
    };
    // A transform of size N has to collect N/2 samples before it can give output. Its part of the
    // impulse therefore starts N/2 samples in, and the wait costs no latency; the direct stage
    // covers the start. In the full-length stages the part is 3 times the offset, which puts the
    // next stage at 4 times the offset: 64 + 192 = 256, then 256 + 768 = 1024. The last stage
    // takes what is left, as in 4410 - 1024 = 3386 or 200000 - 16384 = 183616.
    const Case cases[] = {
        { "block 512", 512, 4410, { { 0, 0, 256 }, { 512, 256, 768 }, { 2048, 1024, 3386 } } },
        { "block 441 starts at 64",
          441,
          4410,
          { { 0, 0, 64 }, { 128, 64, 192 }, { 512, 256, 768 }, { 2048, 1024, 3386 } } },
        { "block 128 starts at 64", 128, 1000, { { 0, 0, 64 }, { 128, 64, 192 }, { 512, 256, 744 } } },
        { "short impulse is one direct stage", 4096, 4096, { { 0, 0, 4096 } } },
        { "impulse of twice the first piece", 64, 128, { { 0, 0, 128 } } },
        { "transforms stop at 32768",
          64,
          200000,
          { { 0, 0, 64 },
            { 128, 64, 192 },
            { 512, 256, 768 },
            { 2048, 1024, 3072 },
            { 8192, 4096, 12288 },
            { 32768, 16384, 183616 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImpulseResponseBuffer impulse;
        impulse.setLength (c.impulseLength);
        // Everything after the first sample is zero, yet the stages must cover the full length:
        // the plan follows the length that was set, not where the sound ends.
        impulse.getChannel (0)[0] = 1.0f;
        PartitionedConvolver convolver;
        EXPECT_EQ (convolver.setImpulse (impulse, c.blockSize), 0);
        ASSERT_EQ (convolver.getNumStages(), (int) c.stages.size());
        for (int s = 0; s < convolver.getNumStages(); ++s)
        {
            const auto& stage = convolver.getStage (s);
            EXPECT_EQ (stage.getFftSize(), c.stages[(size_t) s].fftSize) << "stage " << s;
            EXPECT_EQ (stage.offset, c.stages[(size_t) s].offset) << "stage " << s;
            EXPECT_EQ (stage.getImpulseLength(), c.stages[(size_t) s].length) << "stage " << s;
        }
    }
}

TEST (PartitionedConvolver, EqualImpulseChannelsShareOneTransform)
{
    const auto& f = fixtureFor (4410);
    ImpulseResponseBuffer impulse;
    loadImpulse (impulse, f, Layout::stereoShared);
    PartitionedConvolver convolver;
    convolver.setImpulse (impulse, 512);
    // One stored channel serves both outputs, which saves the second set of impulse transforms.
    for (int s = 0; s < convolver.getNumStages(); ++s)
        EXPECT_EQ (convolver.getStage (s).getNumImpulseChannels(), 1);

    // Loading the same convolver again with different channels must bring back two per stage, so
    // the sharing is decided anew by each setImpulse.
    loadImpulse (impulse, f, Layout::stereo);
    convolver.setImpulse (impulse, 512);
    for (int s = 0; s < convolver.getNumStages(); ++s)
        EXPECT_EQ (convolver.getStage (s).getNumImpulseChannels(), 2);
}

TEST (PartitionedConvolver, UnitImpulseReproducesTheInput)
{
    ImpulseResponseBuffer impulse;
    impulse.setLength (1);
    // One impulse channel serves both input channels here.
    impulse.getChannel (0)[0] = 1.0f;
    PartitionedConvolver convolver;
    convolver.setImpulse (impulse, 512);

    const auto input = TestSignals::whiteNoise (3000, 0.8f, 2, 5);
    const auto result = drive (convolver, input, 512);
    // Exact equality is possible because so short an impulse runs as a direct stage, where each
    // sample is multiplied by 1. A transform would leave rounding errors.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (TestSignals::maxAbsDifference (result.output, input, c), 0.0f);
}

TEST (PartitionedConvolver, ResetStartsAlignedAgain)
{
    const auto& f = fixtureFor (4410);
    ImpulseResponseBuffer impulse;
    loadImpulse (impulse, f, Layout::stereo);

    for (auto blockSize : { 64, 441, 512 })
    {
        SCOPED_TRACE (blockSize);
        PartitionedConvolver convolver;
        convolver.setImpulse (impulse, blockSize);
        // 7000 is not a multiple of any of these block sizes: the last blocks hold 24, 385 and 344
        // samples. The reset thus comes with a block partly filled and with old sound still in the
        // history.
        drive (convolver, TestSignals::whiteNoise (7000, 0.5f, 2, 8), blockSize);
        convolver.reset();

        // After the reset, an impulse at sample 100 gives the impulse response from sample 100.
        const auto result = drive (convolver, TestSignals::impulse (6000, 100, 1.0f, 2), blockSize);
        EXPECT_TRUE (result.alwaysReady);
        for (int c = 0; c < 2; ++c)
        {
            // The impulse starts at 0.9, far above the threshold, so a shift by even one sample in
            // either direction changes this index.
            EXPECT_EQ (TestSignals::firstSampleAbove (result.output, c, 1.0e-4f), 100);
            double worst = 0.0;
            // With a unit impulse as input the output is the impulse response itself, so it can be
            // compared with the fixture without a reference convolution.
            for (int k = 0; k < 4410; ++k)
                worst = std::max (worst, (double) std::abs (result.output.getSample (c, 100 + k)
                                                            - f.impulse[(size_t) c][(size_t) k]));
            EXPECT_LT (worst, 1.0e-5);
            // From sample 4510 on the response is over. What remains must be rounding noise, below
            // one millionth; sound left from before the reset would show up here.
            EXPECT_LT (TestSignals::peakDb (result.output, c, 100 + 4410), -120.0f);
        }
    }
}

TEST (PartitionedConvolver, BlockSizesAgree)
{
    const auto& f = fixtureFor (4410);
    ImpulseResponseBuffer impulse;
    loadImpulse (impulse, f, Layout::stereo);
    const auto input = inputFor (f, Layout::stereo);
    const auto& expected = f.expected.at (Layout::stereo);

    for (auto blockSize : { 1, 17, 4096 })
    {
        SCOPED_TRACE (blockSize);
        PartitionedConvolver convolver;
        // The plan is made for 4096, while the blocks that follow may be much smaller. Callers may
        // send fewer samples than announced and still get each block back at once.
        convolver.setImpulse (impulse, 4096);
        const auto result = drive (convolver, input, blockSize);
        EXPECT_TRUE (result.alwaysReady);
        for (int c = 0; c < 2; ++c)
            EXPECT_LT (relativeError (result.output.getReadPointer (c), expected[(size_t) c]), 1.0e-5);
    }
}

TEST (PartitionedConvolver, SilenceStaysSilentAndNonFiniteInputIsDropped)
{
    const auto& f = fixtureFor (4410);
    ImpulseResponseBuffer impulse;
    loadImpulse (impulse, f, Layout::stereo);

    PartitionedConvolver convolver;
    convolver.setImpulse (impulse, 512);
    juce::AudioBuffer<float> silence (2, 8000);
    silence.clear();
    const auto quiet = drive (convolver, silence, 512);
    // Exactly zero, not just quiet: silent input must not pick up rounding noise from the
    // transforms.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (quiet.output.getMagnitude (c, 0, 8000), 0.0f);

    // Non-finite samples count as silence; everything else is convolved as usual.
    auto input = inputFor (f, Layout::stereo);
    // The copy gets zeros where the input gets NaN on the left and infinity on the right. One such
    // value entering a transform would spread over its whole result, so it has to be replaced
    // before that point.
    auto cleaned = input;
    for (int i : { 300, 3000, 7777 })
        for (int c = 0; c < 2; ++c)
        {
            input.setSample (c, i,
                             c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity());
            cleaned.setSample (c, i, 0.0f);
        }

    // A new convolver starts without the history of the silent run.
    PartitionedConvolver fresh;
    fresh.setImpulse (impulse, 512);
    const auto result = drive (fresh, input, 512);
    for (int c = 0; c < 2; ++c)
    {
        // The stored reference belongs to the untouched input, so the expected output is computed
        // again from the copy with zeros.
        const auto expected = referenceConvolution (cleaned.getReadPointer (c), cleaned.getNumSamples(),
                                                    f.impulse[(size_t) c].data(), 4410);
        EXPECT_LT (relativeError (result.output.getReadPointer (c), expected), 1.0e-5);
    }
}

// A stereo impulse whose channels fall silent in different partitions, and input with a
// gap longer than a partition, so that a transform's sums get terms from one channel only
// or from none.
TEST (PartitionedConvolver, ChannelsSilentInDifferentPartsStillConvolve)
{
    struct Case
    {
        const char* name;
        // Ranges run from the first index up to but not including the second; equal values, such
        // as 0 and 0, leave the channel as it is.
        int leftFrom, leftTo, rightFrom, rightTo; // silent stretches of each impulse channel
    };
    const Case cases[] = {
        { "left ends early", 1200, 19200, 0, 0 },
        { "right silent after its start", 0, 0, 300, 12000 },
        { "both, in turn", 5000, 19200, 200, 5000 },
    };
    constexpr int length = 19200;
    auto input = TestSignals::whiteNoise (length + 9000, 0.5f, 2, 77);
    // Silence covers samples 6000 to 12999. That holds the whole aligned stretch from 8192 to
    // 12287, so even 4096 samples taken at once can be entirely zero.
    for (int c = 0; c < 2; ++c)
        input.clear (c, 6000, 7000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto channels = decayingNoiseImpulse (length, 2, 5);
        std::fill (channels[0].begin() + c.leftFrom, channels[0].begin() + c.leftTo, 0.0f);
        std::fill (channels[1].begin() + c.rightFrom, channels[1].begin() + c.rightTo, 0.0f);
        ImpulseResponseBuffer impulse;
        fillImpulse (impulse, channels, 48000.0);

        // The two sizes lead to different plans, with a first piece of 256 for 512 and of 64 for
        // 441, so the silent stretches fall differently across the stages.
        for (auto blockSize : { 512, 441 })
        {
            PartitionedConvolver convolver;
            convolver.setImpulse (impulse, blockSize);
            const auto result = drive (convolver, input, blockSize);
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto expected = referenceConvolution (input.getReadPointer (ch), input.getNumSamples(),
                                                            channels[(size_t) ch].data(), length);
                EXPECT_LT (relativeError (result.output.getReadPointer (ch), expected), 1.0e-5)
                    << "block " << blockSize << ", channel " << ch;
            }
        }
    }
}

TEST (PartitionedConvolver, SteadyProcessingDoesNotAllocate)
{
    const auto& f = fixtureFor (19200);
    for (auto layout : { Layout::mono, Layout::stereo, Layout::stereoShared })
        for (auto blockSize : { 1, 17, 64, 441, 512, 4096 })
        {
            SCOPED_TRACE (std::string (layoutName (layout)) + ", block " + std::to_string (blockSize));
            ImpulseResponseBuffer impulse;
            loadImpulse (impulse, f, layout);
            PartitionedConvolver convolver;
            convolver.setImpulse (impulse, blockSize);
            const auto numChannels = layout == Layout::mono ? 1 : 2;
            // Buffers may still grow up to this point. warmUp has to follow setImpulse and be
            // given the channel count and block size used afterwards.
            convolver.warmUp (numChannels, blockSize);

            const auto input = TestSignals::whiteNoise (blockSize, 0.5f, numChannels, 3);
            // In mono the second pointer repeats the first, so the array holds valid pointers in
            // both cases.
            const float* channels[2] = { input.getReadPointer (0), input.getReadPointer (numChannels - 1) };
            // About 96000 samples, five times the impulse length, so that the long stages also go
            // through their cycle repeatedly: 96000 blocks of 1, or 23 of 4096.
            const auto numBlocks = std::max (4, 96000 / blockSize);
            // Counting starts after the input, the impulse and the trace text have been built, as
            // those allocate.
            AllocationScope scope;
            for (int b = 0; b < numBlocks; ++b)
            {
                convolver.add (channels, blockSize, numChannels);
                // Taking out what each add made available keeps the backlog from growing, which
                // would itself need more memory.
                convolver.advance (convolver.avail (blockSize));
            }
            EXPECT_EQ (scope.allocations(), 0);
            // Frees are counted too, since releasing memory while audio runs can block just as
            // allocating can.
            EXPECT_EQ (scope.frees(), 0);
        }
}
