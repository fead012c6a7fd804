/*
 * Runs PolyphaseOversampler next to JUCE's own oversampler on identical input and counts the
 * samples whose bits differ. Each step copies a piece of one prepared signal into two buffers,
 * sends them up, through the same curve and down again, and compares both the up-sampled and the
 * final samples. Filter states carry over from step to step, so both sides must see the same
 * blocks and resets in the same order.
 */
#include "dsp/distortion/PolyphaseOversampler.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Compares bytes because == would call 0.0f and -0.0f equal and a NaN different from itself.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

using FrameworkOversampler = juce::dsp::Oversampling<float>;

std::unique_ptr<FrameworkOversampler> makeFramework (int numChannels, int maximumBlock)
{
    // The 2 is the number of doubling stages, so the rate rises fourfold. The last two arguments
    // ask for maximum quality and for a latency rounded up to whole samples.
    auto framework = std::make_unique<FrameworkOversampler> ((size_t) numChannels, 2,
                                                             FrameworkOversampler::filterHalfBandPolyphaseIIR, true, true);
    framework->initProcessing ((size_t) maximumBlock);
    return framework;
}

float uncompensatedLatency (FrameworkOversampler& framework)
{
    // The reported value includes the compensating delay while integer latency is on, so it is
    // switched off for the reading and on again for the comparison.
    framework.setUsingIntegerLatency (false);
    const auto latency = framework.getLatencyInSamples();
    framework.setUsingIntegerLatency (true);
    return latency;
}

// A curve between the two directions, so that what the up-sampler hands over matters.
void shape (juce::dsp::AudioBlock<float>& block)
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = std::tanh (1.7f * samples[i]);
    }
}
} // namespace

// Up-sampled and down-sampled signals give the bits of the framework's oversampler block
// after block: mono, stereo and a mono block into a stereo set-up, uneven block sizes,
// resets, signed zeros, tiny values its state snapping clears, and large values.
TEST (PolyphaseOversampler, MatchesTheFrameworkOversamplerBitForBit)
{
    struct Step
    {
        int blockSize, channels;
        bool reset;
    };
    struct Case
    {
        const char* name;
        int preparedChannels;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "mono", 1, { { 512, 1, false }, { 17, 1, false }, { 1, 1, false }, { 300, 1, true }, { 512, 1, false } } },
        { "stereo",
          2,
          { { 512, 2, false }, { 511, 2, false }, { 1, 2, false }, { 64, 2, true }, { 200, 2, false }, { 512, 2, false } } },
        { "mono blocks into stereo", 2, { { 256, 2, false }, { 100, 1, false }, { 33, 1, false }, { 512, 2, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr int maximumBlock = 512;
        auto framework = makeFramework (c.preparedChannels, maximumBlock);
        PolyphaseOversampler ours;
        ours.prepare (c.preparedChannels, maximumBlock, uncompensatedLatency (*framework));

        auto signal = TestSignals::whiteNoise (8192, 0.9f, 2, 9);
        for (int i = 600; i < 700; ++i)
            signal.setSample (0, i, -0.0f);
        for (int i = 900; i < 1400; ++i)
            signal.setSample (1, i, 1.0e-12f * signal.getSample (1, i));
        // Only the stereo case reaches these: its last step starts at 512 + 511 + 1 + 64 + 200 =
        // 1288 and reads up to 1799.
        signal.setSample (0, 1500, 40.0f);
        signal.setSample (1, 1501, -55.0f);

        int position = 0, differing = 0;
        for (const auto& step : c.steps)
        {
            if (step.reset)
            {
                framework->reset();
                ours.reset();
            }
            juce::AudioBuffer<float> a (step.channels, step.blockSize);
            // The wrap keeps the start below 4096, so even a 512-sample step ends well within the
            // 8192 samples.
            for (int channel = 0; channel < step.channels; ++channel)
                a.copyFrom (channel, 0, signal, channel, position % 4096, step.blockSize);
            position += step.blockSize;
            auto b = a;

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            auto upA = framework->processSamplesUp (blockA);
            // upA refers to the framework's own memory, which shape overwrites next, so the
            // up-sampled values are saved first.
            juce::AudioBuffer<float> upCopy ((int) upA.getNumChannels(), (int) upA.getNumSamples());
            juce::dsp::AudioBlock<float> (upCopy).copyFrom (upA);
            shape (upA);
            framework->processSamplesDown (blockA);
            {
                // Counts through both directions of our oversampler; the framework's calls stay
                // outside.
                AllocationScope allocations;
                auto upB = ours.upsample (blockB);
                // Fatal checks, because the loops below index both blocks with upA's sizes.
                ASSERT_EQ (upB.getNumChannels(), upA.getNumChannels());
                ASSERT_EQ (upB.getNumSamples(), upA.getNumSamples());
                for (size_t channel = 0; channel < upA.getNumChannels(); ++channel)
                    for (size_t i = 0; i < upA.getNumSamples(); ++i)
                        if (! sameBits (upB.getSample ((int) channel, (int) i),
                                        upCopy.getSample ((int) channel, (int) i)))
                            ++differing;
                shape (upB);
                ours.downsample (blockB);
                EXPECT_EQ (allocations.allocations(), 0);
            }
            for (int channel = 0; channel < step.channels; ++channel)
                for (int i = 0; i < step.blockSize; ++i)
                    if (! sameBits (a.getSample (channel, i), b.getSample (channel, i)))
                        ++differing;
        }
        EXPECT_EQ (differing, 0);
    }
}
