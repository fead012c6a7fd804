#include "core/frame/MasterMix.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/MasterIds.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Noise with the values where the order and rounding of the mix show: signed zeros on both
// sides, subnormals (flushed or kept), sums that overflow, infinities and NaNs of either sign.
juce::AudioBuffer<float> awkwardNoise (int numChannels, int seed)
{
    auto noise = TestSignals::whiteNoise (4096, 0.8f, numChannels, seed);
    const auto quietNaN = std::numeric_limits<float>::quiet_NaN();
    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int i = 300; i < 360; ++i)
            noise.setSample (channel, i, -0.0f);
        for (int i = 900; i < 940; ++i)
            noise.setSample (channel, i, (i % 2 == 0 ? 1.0f : -1.0f) * 1.0e-39f * (float) (i - 899));
        noise.setSample (channel, 1500, 3.0e38f);
        noise.setSample (channel, 1501, -3.0e38f);
        noise.setSample (channel, 2000, std::numeric_limits<float>::infinity());
        noise.setSample (channel, 2001, -std::numeric_limits<float>::infinity());
        // Wet is read one sample ahead of dry: NaNs meet infinities and finite values, never
        // each other (which NaN wins then is the compiler's operand order, in the framework too).
        noise.setSample (channel, 2002, seed % 2 == 0 ? quietNaN : -quietNaN);
    }
    return noise;
}
} // namespace

// The one-pass mix gives the bits of juce::dsp::DryWetMixer (linear rule, no latency) block
// after block: steady at 1, 0 and between, while the volumes glide (ramps that end inside a
// block, a new target mid-ramp), after a reset mid-ramp, in blocks of 1 to 600 that wrap the
// framework's dry queue, mono and stereo, with and without flush-to-zero.
TEST (MasterMix, MatchesTheFrameworkMixerBitForBit)
{
    struct Step
    {
        int blockSize;
        float mix;
        bool reset;
    };
    const Step steps[] = {
        { 512, 1.0f, false }, { 600, 1.0f, false }, { 37, 0.4f, false },  { 1, 0.4f, false },
        { 600, 0.4f, false }, { 64, 0.0f, false },  { 3, 1.0f, false },   { 600, 1.0f, false },
        { 600, 0.0f, false }, { 599, 0.0f, false }, { 7, 0.75f, false },  { 130, 0.25f, true },
        { 600, 0.25f, false }, { 1, 0.6f, false },  { 1, 0.6f, false },   { 451, 0.6f, false },
        { 600, 1.0f, false }, { 600, 1.0f, false }, { 2, 0.5f, false },   { 600, 0.5f, false },
    };
    for (const auto sampleRate : { 2000.0, 48000.0 })
        for (const auto numChannels : { 1, 2 })
            for (const bool flushDenormals : { false, true })
            {
                SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << numChannels << " ch, ftz "
                                                 << flushDenormals);
                std::optional<juce::ScopedNoDenormals> noDenormals;
                if (flushDenormals)
                    noDenormals.emplace();

                const juce::dsp::ProcessSpec spec { sampleRate, 600, (juce::uint32) numChannels };
                juce::dsp::DryWetMixer<float> reference (0);
                reference.setMixingRule (juce::dsp::DryWetMixingRule::linear);
                MasterMix mixer;
                reference.prepare (spec);
                mixer.prepare (sampleRate);

                const auto dryNoise = awkwardNoise (numChannels, 4);
                const auto wetNoise = awkwardNoise (numChannels, 7);
                int position = 0, stepIndex = 0;
                for (const auto& step : steps)
                {
                    if (step.reset)
                    {
                        reference.reset();
                        mixer.reset();
                    }
                    reference.setWetMixProportion (step.mix);
                    mixer.setWetMixProportion (step.mix);

                    juce::AudioBuffer<float> dry (numChannels, step.blockSize), wetA (numChannels, step.blockSize);
                    for (int channel = 0; channel < numChannels; ++channel)
                        for (int i = 0; i < step.blockSize; ++i)
                        {
                            dry.setSample (channel, i, dryNoise.getSample (channel, (position + i) % 4096));
                            wetA.setSample (channel, i, wetNoise.getSample (channel, (position + i + 1) % 4096));
                        }
                    position += step.blockSize;
                    auto wetB = wetA;

                    reference.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
                    reference.mixWetSamples (juce::dsp::AudioBlock<float> (wetA));
                    {
                        AllocationScope allocations;
                        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wetB), juce::dsp::AudioBlock<float> (dry));
                        EXPECT_EQ (allocations.allocations(), 0);
                    }

                    int differing = 0;
                    for (int channel = 0; channel < numChannels; ++channel)
                        for (int i = 0; i < step.blockSize; ++i)
                            if (! sameBits (wetA.getSample (channel, i), wetB.getSample (channel, i)))
                                ++differing;
                    EXPECT_EQ (differing, 0) << "step " << stepIndex << ", mix " << step.mix;
                    ++stepIndex;
                }
            }
}

// The processor's whole output keeps its recorded bits while the mix jumps and glides between
// 100, 40, 0 and 70 % and the chain's latency changes (the compressor's look-ahead comes and
// goes), in host blocks of 1 to 600 samples.
TEST (MasterMix, ProcessorRenderKeepsItsBits)
{
    ProcessorHarness h;
    h.prepare (48000.0, 600, 2, 2);
    h.settle();

    struct Step
    {
        int blockSize, blocks;
        float mixPercent;
        float compressorPreset; // -1 leaves it
    };
    const Step steps[] = {
        { 512, 4, 100.0f, -1.0f }, { 600, 3, 40.0f, -1.0f }, { 1, 9, 40.0f, -1.0f },  { 37, 20, 0.0f, 3.0f },
        { 600, 6, 0.0f, -1.0f },   { 599, 2, 70.0f, 0.0f },  { 7, 30, 70.0f, -1.0f }, { 600, 8, 100.0f, 3.0f },
        { 256, 10, 100.0f, -1.0f }, { 451, 5, 55.0f, 0.0f },
    };
    const auto input = TestSignals::whiteNoise (48000, 0.4f, 2, 21);
    std::uint64_t hash = 1469598103934665603ull;
    int position = 0, lookAhead = 0;
    juce::MidiBuffer midi;
    for (const auto& step : steps)
    {
        h.setParameter (ParameterIds::mainMix, step.mixPercent);
        if (step.compressorPreset >= 0.0f)
        {
            h.setParameter (ParameterIds::comprPresetChoices, step.compressorPreset);
            h.processor.handleUpdateNowIfNeeded();
            h.processor.serviceAsyncRequests();
            // The host hears of the latency the blocks since the last change ran with.
            EXPECT_EQ (h.processor.getLatencySamples(), lookAhead);
            lookAhead = step.compressorPreset > 0.0f ? 240 : 0;
        }
        for (int b = 0; b < step.blocks; ++b)
        {
            juce::AudioBuffer<float> block (2, step.blockSize);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < step.blockSize; ++i)
                    block.setSample (channel, i, input.getSample (channel, (position + i) % 48000));
            position += step.blockSize;
            h.processor.processBlock (block, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < step.blockSize; ++i)
                {
                    std::uint32_t bits;
                    const auto value = block.getSample (channel, i);
                    std::memcpy (&bits, &value, sizeof (bits));
                    hash = (hash ^ bits) * 1099511628211ull;
                }
        }
    }
    EXPECT_EQ (hash, 1795965261541789086ull);
    h.processor.handleUpdateNowIfNeeded();
    h.processor.serviceAsyncRequests();
    EXPECT_EQ (h.processor.getLatencySamples(), lookAhead);
}
