#include "dsp/eq/EQ.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

// Moving settings glide: a band's design may jump at every block without the filter
// blowing up, it settles on exactly the new design, and a band at 0 dB leaves the chain
// and comes back clean.
namespace
{
constexpr double rate = 48000.0;

// Runs the EQ over the input in blocks; before a block, `change` may write fields.
template <typename Change>
juce::AudioBuffer<float> runEq (EQ& eq, const juce::AudioBuffer<float>& input, int blockSize, Change&& change)
{
    juce::AudioBuffer<float> output (input);
    int blockIndex = 0;
    for (int start = 0; start < output.getNumSamples(); start += blockSize, ++blockIndex)
    {
        change (blockIndex, start);
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        auto block = juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) length);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    return output;
}

// Largest difference between two runs over a stretch, in dB relative to full scale.
float differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length)
{
    float worst = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = start; i < start + length; ++i)
            worst = std::max (worst, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return 20.0f * std::log10 (std::max (worst, 1.0e-12f));
}
} // namespace

TEST (EqGlide, ALowBandJumpingEveryBlockStaysWithinItsLargestBoost)
{
    // The low band at random frequencies and gains before every block: before the glide
    // this took a -6 dBFS sine to +46 dBFS (and further at tiny blocks). No setting of one
    // band boosts by more than 24 dB.
    const auto input = TestSignals::sine (1000.0, rate, 48000, 0.5f, 2);
    for (const auto blockSize : { 1, 2, 17, 512 })
    {
        SCOPED_TRACE (blockSize);
        EQ eq;
        eq.prepare ({ rate, (juce::uint32) blockSize, 2 });
        juce::Random random (7);
        const auto output = runEq (eq, input, blockSize, [&] (int, int) {
            eq.lowPeak.frequency = 20.0f * std::pow (1000.0f, random.nextFloat());
            eq.lowPeak.gain = random.nextFloat() * 48.0f - 24.0f;
        });
        EXPECT_TRUE (TestSignals::allFinite (output));
        EXPECT_LT (TestSignals::peakDb (output, 0), -6.0f + 24.0f + 0.5f);
    }
}

TEST (EqGlide, SettlesOnExactlyTheNewDesign)
{
    // After a jump, once the glide and the filters' memory have passed, the output is that of
    // an EQ that had the new settings all along.
    const auto input = TestSignals::voiceLikeSteady (220.0, rate, 96000, 0.5f, 2);
    EQ moved, fresh;
    for (auto* eq : { &moved, &fresh })
    {
        eq->lowCutFrequency = 80.0f;
        eq->lowMid.frequency = 700.0f;
        eq->lowMid.gain = 9.0f;
        eq->lowMid.Q = 0.56f;
    }
    moved.lowPeak.frequency = 150.0f;
    moved.lowPeak.gain = -12.0f;
    fresh.lowPeak.frequency = 2500.0f;
    fresh.lowPeak.gain = 10.0f;
    for (auto* eq : { &moved, &fresh })
        eq->prepare ({ rate, 256, 2 });

    const auto a = runEq (moved, input, 256, [&] (int block, int) {
        if (block == 40)
        {
            moved.lowPeak.frequency = 2500.0f;
            moved.lowPeak.gain = 10.0f;
        }
    });
    const auto b = runEq (fresh, input, 256, [] (int, int) {});
    EXPECT_GT (differenceDb (a, b, 40 * 256, 2048), -40.0f); // the move is heard
    EXPECT_LT (differenceDb (a, b, 72000, 24000), -120.0f);
}

TEST (EqGlide, ABandAtZeroDecibelsLeavesTheChainAndComesBackClean)
{
    // A band cut to 0 dB stops running; raised again it starts from a clear state, so once
    // the other stages have forgotten the past, the EQ sounds as one whose band was at 0 dB
    // until the same moment. Neither the leaving nor the return allocates.
    const auto input = TestSignals::voiceLikeSteady (196.0, rate, 96000, 0.5f, 2);
    constexpr int blockSize = 128, cutBlock = 100, raiseBlock = 500;
    EQ cycled, reference;
    for (auto* eq : { &cycled, &reference })
    {
        eq->lowCutFrequency = 80.0f;
        eq->midHigh.frequency = 3000.0f;
        eq->midHigh.gain = 4.0f;
        eq->prepare ({ rate, blockSize, 2 });
    }
    cycled.lowMid.gain = 8.0f;

    long allocations = 0;
    juce::AudioBuffer<float> a (input);
    for (int block = 0, start = 0; start < a.getNumSamples(); start += blockSize, ++block)
    {
        if (block == cutBlock)
            cycled.lowMid.gain = 0.0f;
        if (block == raiseBlock)
            cycled.lowMid.gain = 8.0f;
        auto sub = juce::dsp::AudioBlock<float> (a).getSubBlock ((size_t) start, (size_t) blockSize);
        AllocationScope scope;
        cycled.process (juce::dsp::ProcessContextReplacing<float> (sub));
        allocations += scope.allocations() + scope.frees();
    }
    const auto b = runEq (reference, input, blockSize, [&] (int block, int) {
        if (block == raiseBlock)
            reference.lowMid.gain = 8.0f;
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (differenceDb (a, b, 0, cutBlock * blockSize), -30.0f);
    EXPECT_LT (differenceDb (a, b, (raiseBlock - 100) * blockSize, 100 * blockSize), -120.0f);
    EXPECT_LT (differenceDb (a, b, raiseBlock * blockSize, a.getNumSamples() - raiseBlock * blockSize), -120.0f);
}

TEST (EqGlide, BypassSwitchFadesAndRestsBitForBit)
{
    // Switching the bypass fades over 20 ms instead of stepping; once faded out the block
    // passes unchanged, and a sound switched back in starts from clear filters.
    const auto input = TestSignals::sine (100.0, rate, 48000, 0.5f, 2);
    EQ eq;
    eq.lowPeak.frequency = 100.0f;
    eq.lowPeak.gain = 12.0f;
    eq.prepare ({ rate, 64, 2 });
    const auto output = runEq (eq, input, 64, [&] (int block, int) { eq.bypassed = block >= 200; });

    // The 12 dB step of the switch is spread over the fade: no sample moves by more than
    // the boosted sine's own steepest step.
    float largestStep = 0.0f;
    for (int i = 200 * 64; i < 200 * 64 + 2000; ++i)
        largestStep = std::max (largestStep, std::abs (output.getSample (0, i) - output.getSample (0, i - 1)));
    const auto boostedStep = 2.0f * juce::MathConstants<float>::pi * 100.0f / (float) rate * 0.5f * 3.98f;
    EXPECT_LT (largestStep, boostedStep * 1.1f);

    const auto restStart = 200 * 64 + 2048;
    for (int i = restStart; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
}
