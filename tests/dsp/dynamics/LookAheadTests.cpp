/*
 * Feeds known signals to Delay and LookAheadSmoother in blocks of many sizes and compares the
 * output sample by sample with values computed from the look-ahead. Delay must give a pure shift
 * of its input. The smoother must give the same shift plus a straight ramp that reaches the depth
 * of a drop exactly when the drop comes out. The smoother tests go through smooth(), the delay
 * tests through SectionHarness, and both set the delay time before prepare. A result that changes
 * with the block size is a failure.
 */
#include "dsp/dynamics/Delay.h"
#include "dsp/dynamics/LookAheadSmoother.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// At 48 kHz this is 240 samples, the number written out as delaySamples and expectedDelay below,
// so a change here needs those changed too.
constexpr double lookAheadSeconds = 0.005;

// Runs a curve through the smoother in blocks and returns what it reads out.
std::vector<float> smooth (const std::vector<float>& curve, double sampleRate, int blockSize)
{
    // Each call starts with a new smoother, so no history passes from one block size to the next.
    LookAheadSmoother smoother;
    smoother.setDelayTime (lookAheadSeconds);
    smoother.prepare (sampleRate, blockSize);
    std::vector<float> out (curve.size());
    for (size_t start = 0; start < curve.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: 3000 samples in blocks of 512 end with one of 440.
        const auto n = (int) std::min ((size_t) blockSize, curve.size() - start);
        // Each pass pushes n samples, processes them and reads n back, so input and output stay in
        // step and the whole delay seen in the result comes from the smoother.
        smoother.pushSamples (curve.data() + start, n);
        smoother.process();
        smoother.readSamples (out.data() + start, n);
    }
    return out;
}
} // namespace

TEST (LookAheadDelay, DelaysByTheLookAheadAtEveryRateAndBlockSize)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int maximumBlock, blockSize, expectedDelay;
    };
    // The expected delays are whole samples. At 44.1 kHz the look-ahead is 220.5 samples and 220
    // is expected, so the half is not rounded up. Most block sizes are shorter than the delay, so
    // a sample often comes out several blocks after it went in.
    const Case cases[] = {
        { "48 kHz, blocks of 512", 48000.0, 512, 512, 240 },
        { "48 kHz, blocks of 1", 48000.0, 512, 1, 240 },
        { "48 kHz, blocks of 17", 48000.0, 512, 17, 240 },
        { "44.1 kHz, blocks of 64", 44100.0, 64, 64, 220 },
        { "96 kHz, blocks of 100", 96000.0, 128, 100, 480 },
        { "88.2 kHz, blocks of 333", 88200.0, 333, 333, 441 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Delay delay;
        delay.setDelayTime (lookAheadSeconds);
        delay.prepare (SectionHarness::spec (c.sampleRate, c.maximumBlock, 2));
        EXPECT_EQ (delay.getDelaySamples(), c.expectedDelay);

        // Several impulses, so the ring wraps more than once.
        juce::AudioBuffer<float> input (2, 4000);
        input.clear();
        // The last impulse still comes out inside the buffer at the longest delay: 3200 + 480 =
        // 3680, below 4000.
        for (const auto position : { 3, 700, 1999, 3200 })
        {
            input.setSample (0, position, 1.0f);
            // The second channel has another size and sign, so swapped or mixed channels would
            // show.
            input.setSample (1, position, -0.5f);
        }
        const auto output = SectionHarness::processInBlocks (delay, input, c.blockSize);
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // A negative source lies before the first input sample, where a freshly prepared delay
            // must give silence. The comparison is exact because a whole-sample delay only moves
            // values.
            const auto source = i - c.expectedDelay;
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (output.getSample (channel, i), source >= 0 ? input.getSample (channel, source) : 0.0f)
                    << "sample " << i << ", channel " << channel;
        }
    }
}

TEST (LookAheadDelay, ClearSilencesTheHistory)
{
    Delay delay;
    delay.setDelayTime (lookAheadSeconds);
    delay.prepare (SectionHarness::spec (48000.0, 256, 1));
    // After 256 samples the 240-sample delay still holds the end of the sine. Without the clear it
    // would come out in the first 240 samples of the silent block.
    SectionHarness::processInBlocks (delay, TestSignals::sine (1000.0, 48000.0, 256, 0.5f, 1), 256);
    delay.clear();
    juce::AudioBuffer<float> silence (1, 256);
    silence.clear();
    const auto output = SectionHarness::processInBlocks (delay, silence, 256);
    EXPECT_EQ (output.getMagnitude (0, 0, 256), 0.0f);
}

TEST (LookAheadSmoother, ADropBecomesALinearRampOverTheLookAhead)
{
    constexpr int delaySamples = 240;
    constexpr int drop = 1000;
    std::vector<float> curve (3000, 0.0f);
    // Only this one sample is low, so the output must be back at 0 dB on the very next sample.
    curve[drop] = -12.0f;
    // Blocks longer than, shorter than and equal to the 240-sample look-ahead.
    for (const auto blockSize : { 512, 17, 1, 240 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        const auto out = smooth (curve, 48000.0, blockSize);
        // out[i] is the curve at i - delay, with the ramp before the drop.
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto position = i - delaySamples; // position in the input curve
            float expected = 0.0f;
            // The ramp starts at position 760 with 0 dB, passes -6 dB at 880 and reaches -12 dB at
            // 1000, which is output sample 1240.
            if (position >= drop - delaySamples && position <= drop)
                expected = -12.0f * (float) (position - (drop - delaySamples)) / delaySamples;
            ASSERT_NEAR (out[(size_t) i], expected, 1.0e-4f) << "output sample " << i;
        }
    }
}

TEST (LookAheadSmoother, DropsCloserThanTheLookAheadKeepTheDeeperCurve)
{
    constexpr int delaySamples = 240;
    struct Case
    {
        const char* name;
        int earlier;
        float earlierDb;
        int later;
        float laterDb;
    };
    // Block positions refer to blocks of 512. In the first case the later ramp is already at -12 *
    // 140 / 240 = -7 dB at position 500, deeper than the -3 dB drop there. In the third it is only
    // at -3.5 dB at 900, so the -20 dB drop stands. In the last, the edge at 1024 lies between the
    // two drops.
    const Case cases[] = {
        // The later ramp covers the earlier drop, whose own ramp still reaches further back.
        { "shallow earlier drop in the block before a deeper one", 500, -3.0f, 600, -12.0f },
        { "shallow earlier drop in the same block as a deeper one", 900, -3.0f, 1000, -12.0f },
        { "deep earlier drop stays and ramps on its own", 900, -20.0f, 1000, -6.0f },
        { "drops across a block edge", 1020, -10.0f, 1030, -15.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> curve (3000, 0.0f);
        curve[(size_t) c.earlier] = c.earlierDb;
        curve[(size_t) c.later] = c.laterDb;

        // A ramp is a line from 0 dB, look-ahead samples before its drop, to the drop.
        auto ramp = [&] (int position, int dropAt, float depth) {
            if (position < dropAt - delaySamples || position > dropAt)
                return 0.0f;
            return depth * (float) (position - (dropAt - delaySamples)) / delaySamples;
        };
        for (const auto blockSize : { 512, 17, 1 })
        {
            SCOPED_TRACE ("block size " + std::to_string (blockSize));
            const auto out = smooth (curve, 48000.0, blockSize);
            for (int position = 0; position + delaySamples < (int) out.size(); ++position)
            {
                // Values are in dB at or below zero, so the minimum is the deeper of the two
                // ramps.
                const auto expected = std::min (ramp (position, c.earlier, c.earlierDb), ramp (position, c.later, c.laterDb));
                ASSERT_NEAR (out[(size_t) (position + delaySamples)], expected, 1.0e-4f) << "position " << position;
            }
        }
    }
}
