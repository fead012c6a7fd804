#include "dsp/dynamics/SteadyGain.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// The steady-gain form gives, block after block, the bits juce::dsp::Gain gives: at unity,
// at a steady gain, through a glide and its end, with a bypassed block, mono and stereo.
TEST (SteadyGain, MatchesTheFrameworksGainBitForBit)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        juce::dsp::Gain<float> reference, steady;
        for (auto* gain : { &reference, &steady })
        {
            gain->setRampDurationSeconds (0.01);
            gain->prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
            gain->setGainLinear (1.0f);
        }

        auto input = TestSignals::whiteNoise (blockSize * 12, 0.9f, channels, 7);
        input.setSample (0, 5, -0.0f);
        juce::AudioBuffer<float> expected (channels, blockSize), actual (channels, blockSize);
        // Unity, a glide to 0.5 over about two blocks, steady 0.5, a bypassed block, a glide
        // back to 1, unity again.
        const float targets[] = { 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        for (int block = 0; block < 12; ++block)
        {
            for (auto* gain : { &reference, &steady })
                gain->setGainLinear (targets[block]);
            for (int channel = 0; channel < channels; ++channel)
            {
                expected.copyFrom (channel, 0, input, channel, block * blockSize, blockSize);
                actual.copyFrom (channel, 0, input, channel, block * blockSize, blockSize);
            }
            juce::dsp::AudioBlock<float> expectedBlock (expected), actualBlock (actual);
            juce::dsp::ProcessContextReplacing<float> expectedContext (expectedBlock), actualContext (actualBlock);
            expectedContext.isBypassed = actualContext.isBypassed = block == 5;
            reference.process (expectedContext);
            SteadyGain::process (steady, actualContext);
            ASSERT_TRUE (TestSignals::bitIdentical (actual, expected)) << "block " << block;
        }
    }
}
