/*
 * Feeds known signals to the path producer and checks the levels it keeps and the outline it
 * draws. Most tests queue samples in the feed and call processFifos, which turns waiting blocks
 * into transforms, levels and finally a path. Others call produceFftData or generatePath directly,
 * to control each step or to fill one queue alone. Expected positions come from a logarithmic
 * frequency axis and a 108 dB level range.
 */
#include "gui/views/eq/AnalyzerPathProducer.h"

#include <gtest/gtest.h>

#include <cmath>

// The analyser's path producer on a feed of its own, as the EQ fills it.
namespace
{
constexpr double rate = 48000.0;
constexpr int fftSize = 2048;
const juce::Rectangle<float> bounds { 0.0f, 0.0f, 159.0f, 86.0f };

juce::AudioBuffer<float> sine (int length, double frequency, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer (1, length);
    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
    return buffer;
}

struct ProducerRig
{
    explicit ProducerRig (int blockSize = 512) { feed.prepare (blockSize); }

    // Queues whole blocks: the feed hands a block on when the next sample arrives.
    void feedBlocks (const juce::AudioBuffer<float>& audio)
    {
        feed.update (audio);
        juce::AudioBuffer<float> one (1, 1);
        // One silent sample is enough to push the last full block out.
        one.clear();
        feed.update (one);
    }

    // The lowest point of the outline (the strongest bin drawn).
    juce::Point<float> peak() const
    {
        juce::Path::Iterator it (producer.getPath());
        juce::Point<float> best { 0.0f, std::numeric_limits<float>::max() };
        // Screen y grows downwards, so the smallest y is the strongest level. Only lineTo elements
        // count, which leaves out the path's starting point; of equal points the first is kept.
        while (it.next())
            if (it.elementType == juce::Path::Iterator::lineTo && it.y1 < best.y)
                best = { it.x1, it.y1 };
        return best;
    }

    // Needs a path with points in it, so check for an empty one first: without elements the
    // extremes keep their start values and the range means nothing.
    juce::Range<float> yRange() const
    {
        juce::Path::Iterator it (producer.getPath());
        auto low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        while (it.next())
        {
            low = juce::jmin (low, it.y1);
            high = juce::jmax (high, it.y1);
        }
        return { low, high };
    }

    AnalyzerSampleFifo feed { 0 };
    AnalyzerPathProducer producer { feed };
};

float xOf (double frequency)
{
    // Three decades, 20 Hz to 20 kHz, span the width. 1000 Hz gives log10 (50) / 3 = 0.566, times
    // 159 is 90.05, so x = 90.
    return (float) std::floor ((std::log10 (frequency) - std::log10 (20.0)) / 3.0 * bounds.getWidth());
}
} // namespace

TEST (AnalyzerPathProducer, NothingArrivedGivesNoPath)
{
    ProducerRig rig;
    rig.producer.processFifos (bounds, rate);
    EXPECT_TRUE (rig.producer.getPath().isEmpty());
}

TEST (AnalyzerPathProducer, SilenceLiesTwoPixelsBelowTheArea)
{
    ProducerRig rig;
    // Three blocks make 1536 samples, less than one window of 2048, yet a path must already come
    // out.
    juce::AudioBuffer<float> silence (1, 512 * 3);
    silence.clear();
    rig.feedBlocks (silence);
    rig.producer.processFifos (bounds, rate);
    ASSERT_FALSE (rig.producer.getPath().isEmpty());
    const auto range = rig.yRange();
    EXPECT_FLOAT_EQ (range.getStart(), bounds.getHeight() + 2.0f);
    EXPECT_FLOAT_EQ (range.getEnd(), bounds.getHeight() + 2.0f);
}

TEST (AnalyzerPathProducer, ASinePeaksAtItsFrequency)
{
    struct Case
    {
        double frequency;
        int blockSize;
    };
    for (const auto c : { Case { 1000.0, 512 }, Case { 1000.0, 2048 }, Case { 200.0, 1024 }, Case { 5000.0, 512 } })
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz, blocks of " + juce::String (c.blockSize));
        ProducerRig rig (c.blockSize);
        rig.feedBlocks (sine (fftSize * 2, c.frequency, 0.5f));
        rig.producer.processFifos (bounds, rate);
        const auto peak = rig.peak();
        EXPECT_NEAR (peak.x, xOf (c.frequency), 1.0f);
        // -6 dB lies a little below the top of the 0 dB line.
        const auto top = bounds.getY() - 6.0f, bottom = bounds.getHeight() + 2.0f;
        // Half amplitude is -6.02 dB, so y = 88 - 101.98 x 94 / 108 = -0.76. The tolerance is
        // needed because the tones lie between bins: 1000 Hz falls at bin 42.67.
        EXPECT_NEAR (peak.y, bottom + (-6.02f + 108.0f) * (top - bottom) / 108.0f, 1.5f);
    }
}

TEST (AnalyzerPathProducer, OnlyTheLastWindowOfALongBlockCounts)
{
    // One block of 4096 samples: the tone in one half, silence in the other.
    for (const auto toneLast : { true, false })
    {
        SCOPED_TRACE (toneLast ? "tone last" : "tone first");
        ProducerRig rig (2 * fftSize);
        auto block = sine (2 * fftSize, 1000.0);
        // Clears the first half when the tone is to come last, and the second half otherwise.
        block.clear (0, toneLast ? 0 : fftSize, fftSize);
        rig.feedBlocks (block);
        rig.producer.processFifos (bounds, rate);
        // 1000 / 23.4375 = 42.67, so bin 43. The tone is not on its centre, hence the tolerance of
        // a whole decibel below.
        const auto bin = (int) std::round (1000.0 / (rate / fftSize));
        if (toneLast)
        {
            EXPECT_NEAR (rig.producer.levels()[(size_t) bin], 0.0f, 1.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ (rig.producer.levels()[(size_t) bin], AnalyzerPathProducer::negativeInfinity);
        }
    }
}

TEST (AnalyzerPathProducer, FallingBinsDecayRisingBinsJump)
{
    ProducerRig rig (fftSize);
    rig.producer.decayCoefficient = 0.9f;
    // A sine on a bin centre reads 0 dB at full scale with the normalised window.
    const auto bin = 64;
    // Bin 64 is 1500 Hz, exactly 64 cycles in the window. Each call passes a full window of
    // samples, so nothing of the previous signal remains in the transform.
    const auto tone = sine (fftSize, bin * rate / fftSize);
    juce::AudioBuffer<float> silence (1, fftSize);
    silence.clear();

    rig.producer.produceFftData (tone, AnalyzerPathProducer::negativeInfinity);
    EXPECT_NEAR (rig.producer.levels()[bin], 0.0f, 0.05f);
    rig.producer.produceFftData (silence, AnalyzerPathProducer::negativeInfinity);
    // A falling bin keeps 0.9 of its old level and takes 0.1 of the new one: 0.1 x -108 + 0.9 x 0
    // = -10.8. The next silent window gives -10.8 - 9.72 = -20.52.
    EXPECT_NEAR (rig.producer.levels()[bin], -10.8f, 0.05f);
    rig.producer.produceFftData (silence, AnalyzerPathProducer::negativeInfinity);
    EXPECT_NEAR (rig.producer.levels()[bin], 0.1f * -108.0f + 0.9f * -10.8f, 0.05f);
    rig.producer.produceFftData (tone, AnalyzerPathProducer::negativeInfinity);
    EXPECT_NEAR (rig.producer.levels()[bin], 0.0f, 0.05f);
}

TEST (AnalyzerPathProducer, QueuesHoldTwentyNineAndTheNewestPathWins)
{
    ProducerRig rig (fftSize);
    juce::AudioBuffer<float> silence (1, fftSize);
    silence.clear();
    for (int i = 0; i < 40; ++i)
        rig.producer.produceFftData (silence, AnalyzerPathProducer::negativeInfinity);
    EXPECT_EQ (rig.producer.levelBlocksWaiting(), 29);

    std::vector<float> levels ((size_t) fftSize, AnalyzerPathProducer::negativeInfinity);
    for (int i = 0; i < 40; ++i)
        rig.producer.generatePath (levels, bounds, fftSize, (float) (rate / fftSize),
                                   AnalyzerPathProducer::negativeInfinity);
    EXPECT_EQ (rig.producer.pathsWaiting(), 29);

    // The feed is empty at this point, so this call only drains the two queues filled above.
    rig.producer.processFifos (bounds, rate);
    EXPECT_EQ (rig.producer.levelBlocksWaiting(), 0);
    EXPECT_EQ (rig.producer.pathsWaiting(), 0);

    // The feed itself keeps 29 blocks; every one that waits becomes one transform.
    rig.feedBlocks (sine (fftSize * 35, 1000.0));
    EXPECT_EQ (rig.feed.getNumCompleteBuffersAvailable(), 29);
    rig.producer.processFifos (bounds, rate);
    EXPECT_EQ (rig.feed.getNumCompleteBuffersAvailable(), 0);
    // Every path before this was silent, so a peak at 1000 Hz shows that the outline now comes
    // from the new audio.
    EXPECT_NEAR (rig.peak().x, xOf (1000.0), 1.0f);
}

TEST (AnalyzerPathProducer, NoRateOrNoWidthDrawsAFlatOutline)
{
    struct Case
    {
        double sampleRate;
        juce::Rectangle<float> area;
    };
    // Zero and negative rates leave no usable bin frequency for the logarithm, and the empty areas
    // have no width to spread over; the outline's bounds must stay finite in each case.
    for (const auto c : { Case { 0.0, bounds }, Case { rate, {} }, Case { rate, { 0.0f, 0.0f, 0.0f, 86.0f } },
                          Case { -1.0, bounds } })
    {
        ProducerRig rig;
        rig.feedBlocks (sine (fftSize, 1000.0));
        rig.producer.processFifos (c.area, c.sampleRate);
        const auto pathBounds = rig.producer.getPath().getBounds();
        EXPECT_TRUE (std::isfinite (pathBounds.getWidth()) && std::isfinite (pathBounds.getHeight()));
        if (c.sampleRate <= 0.0)
        {
            EXPECT_FLOAT_EQ (pathBounds.getWidth(), 0.0f);
        }
    }
}
