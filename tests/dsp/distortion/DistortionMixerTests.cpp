/*
 * Runs DistortionMixer beside the JUCE mixer on identical blocks and compares their output bits.
 * Both objects live through the whole list of steps, so delay contents and mix glides carry over
 * from one step to the next and the order of the steps matters. Within a step, latency and mix are
 * set first, then the dry block is pushed, then the wet block is mixed in place.
 */
#include "dsp/distortion/DistortionMixer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A plain comparison would call 0.0f and -0.0f equal and a NaN unequal to itself; comparing bytes
// avoids both.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// The mix gives the bits of juce::dsp::DryWetMixer (linear rule) block after block while
// the latency jumps between none, whole and fractional samples, the mix glides and the
// state is cleared; signed zeros and large values are in the signal too.
TEST (DistortionMixer, MatchesTheFrameworkMixerBitForBit)
{
    struct Step
    {
        int blockSize;
        float latency, mix;
        bool reset;
    };
    const Step steps[] = {
        { 512, 0.0f, 1.0f, false }, { 512, 0.0f, 1.0f, false },  { 300, 3.0f, 1.0f, false },
        { 512, 3.0f, 0.4f, false }, { 17, 0.0f, 0.4f, false },   { 1, 7.0f, 0.9f, false },
        { 512, 2.5f, 0.9f, false }, { 100, 0.3f, 0.0f, false },  { 512, 200.0f, 0.5f, false },
        { 64, 199.7f, 0.5f, true }, { 512, 12.0f, 0.75f, false }, { 512, 0.0f, 0.75f, false },
    };
    for (const auto numChannels : { 1, 2 })
    {
        SCOPED_TRACE (numChannels);
        const juce::dsp::ProcessSpec spec { 48000.0, 512, (juce::uint32) numChannels };
        // The steps reach a latency of exactly 200, the limit both mixers are built with.
        juce::dsp::DryWetMixer<float> reference (200);
        reference.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        DistortionMixer mixer (200);
        reference.prepare (spec);
        mixer.prepare (spec);

        auto noise = TestSignals::whiteNoise (8192, 0.8f, numChannels, 4);
        // Runs of negative zeros (dry and wet alike) where the delay is whole samples, and a
        // jump whose difference overflows.
        for (const auto start : { 1400, 2400, 3150 })
            for (int i = start; i < start + 60; ++i)
                noise.setSample (numChannels - 1, i, -0.0f);
        // These two samples fall in the fourth step, which covers 1324 to 1835. Their difference,
        // 6e38, is beyond the float range.
        noise.setSample (0, 1700, -3.0e38f);
        noise.setSample (0, 1702, 3.0e38f);

        int position = 0;
        for (const auto& step : steps)
        {
            if (step.reset)
            {
                reference.reset();
                mixer.reset();
            }
            reference.setWetLatency (step.latency);
            mixer.setWetLatency (step.latency);
            reference.setWetMixProportion (step.mix);
            mixer.setWetMixProportion (step.mix);

            juce::AudioBuffer<float> dry (numChannels, step.blockSize), wetA (numChannels, step.blockSize);
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < step.blockSize; ++i)
                {
                    dry.setSample (channel, i, noise.getSample (channel, (position + i) % 8192));
                    // The wet signal is halved and read 11 samples ahead so that it differs from
                    // the dry one. With equal signals a linear mix would give the same result at
                    // any proportion.
                    wetA.setSample (channel, i, 0.5f * noise.getSample (channel, (position + i + 11) % 8192));
                }
            position += step.blockSize;
            // The copy is made before either mixer runs, because mixing overwrites the wet block.
            auto wetB = wetA;

            reference.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
            reference.mixWetSamples (juce::dsp::AudioBlock<float> (wetA));
            {
                // The scope holds only the two calls under test, so the buffers made above and the
                // reference mixer are not counted.
                AllocationScope allocations;
                mixer.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
                mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wetB));
                EXPECT_EQ (allocations.allocations(), 0);
            }

            int differing = 0;
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < step.blockSize; ++i)
                    if (! sameBits (wetA.getSample (channel, i), wetB.getSample (channel, i)))
                        ++differing;
            EXPECT_EQ (differing, 0) << "latency " << step.latency << ", mix " << step.mix;
        }
    }
}
