/*
 * Checks how pullMeterLevels() turns queued audio blocks into left and right levels in decibels.
 * Blocks with known peaks go through a Fifo, and the caller's buffer keeps the last one pulled, so
 * it has to live on between calls.
 */
#include "core/MeterLevels.h"

#include <gtest/gtest.h>

namespace
{
// The single non-zero sample of each channel is negative, so a meter that forgets the absolute
// value reads silence.
juce::AudioBuffer<float> blockWithPeaks (std::vector<float> peaks, int numSamples = 32)
{
    juce::AudioBuffer<float> block ((int) peaks.size(), numSamples);
    block.clear();
    for (int channel = 0; channel < (int) peaks.size(); ++channel)
        block.setSample (channel, numSamples / 2, -peaks[(size_t) channel]);
    return block;
}
} // namespace

TEST (PullMeterLevels, MeasuresNewestBlockPerChannelLayout)
{
    struct Case
    {
        const char* name;
        std::vector<float> peaks;
        int meterChannels;
        float leftDb, rightDb;
    };
    // Levels are 20 * log10 (peak): 0.1 gives -20 and 0.5 gives -6.02. A peak of 0.0001 would be
    // -80 and is raised to -60.
    const Case cases[] = {
        { "stereo meter reads the two channels", { 1.0f, 0.1f }, 2, 0.0f, -20.0f },
        { "mono meter reads the peak over all channels", { 0.1f, 0.5f }, 1, -6.0206f, -6.0206f },
        { "three channels read the peak over all", { 0.01f, 0.1f, 0.001f }, 3, -20.0f, -20.0f },
        { "silence is floored at -60", { 0.0f, 0.0f }, 2, -60.0f, -60.0f },
        { "quiet peaks are floored at -60", { 0.0001f, 0.0001f }, 2, -60.0f, -60.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fifo<juce::AudioBuffer<float>, 2> fifo;
        fifo.prepare ((int) c.peaks.size(), 32);
        fifo.push (blockWithPeaks (c.peaks));
        juce::AudioBuffer<float> buffer;
        float left = 0.0f, right = 0.0f;
        pullMeterLevels (fifo, buffer, c.meterChannels, left, right);
        EXPECT_NEAR (left, c.leftDb, 0.01f);
        EXPECT_NEAR (right, c.rightDb, 0.01f);
    }
}

TEST (PullMeterLevels, EmptyQueueMeasuresThePreviousBlockAgain)
{
    Fifo<juce::AudioBuffer<float>, 2> fifo;
    fifo.prepare (2, 32);
    juce::AudioBuffer<float> buffer;
    float left = 0.0f, right = 0.0f;

    pullMeterLevels (fifo, buffer, 2, left, right);
    EXPECT_EQ (left, -60.0f) << "nothing measured yet";

    fifo.push (blockWithPeaks ({ 0.5f, 0.25f }));
    pullMeterLevels (fifo, buffer, 2, left, right);
    // The queue is empty by now, so this pull has to measure the block still in buffer.
    pullMeterLevels (fifo, buffer, 2, left, right);
    EXPECT_NEAR (left, -6.02f, 0.01f);
    EXPECT_NEAR (right, -12.04f, 0.01f);

    // Real silence must replace the held level, unlike an empty queue.
    juce::AudioBuffer<float> cleared (2, 32);
    cleared.clear();
    fifo.push (cleared);
    pullMeterLevels (fifo, buffer, 2, left, right);
    EXPECT_EQ (left, -60.0f);
    EXPECT_EQ (right, -60.0f);
}
