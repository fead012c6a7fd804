#include "dsp/distortion/ToneControl.h"
#include "tests/dsp/distortion/DistortionTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// Switches that used to step: the bypass fades, the section heard again starts clean, and
// the tone glides however fast it moves.
namespace
{
constexpr double rate = 48000.0;

template <typename Change>
juce::AudioBuffer<float> runBlocks (juce::dsp::ProcessorBase& processor, const juce::AudioBuffer<float>& input,
                                    int blockSize, Change&& change)
{
    juce::AudioBuffer<float> output (input);
    int blockIndex = 0;
    for (int start = 0; start < output.getNumSamples(); start += blockSize, ++blockIndex)
    {
        change (blockIndex);
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        auto block = juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) length);
        processor.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    return output;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    float largest = 0.0f;
    for (int i = start; i < start + length; ++i)
        largest = std::max (largest, std::abs (buffer.getSample (0, i) - buffer.getSample (0, i - 1)));
    return largest;
}
} // namespace

TEST (DistortionSwitches, BypassFadesAndTheSectionComesBackClean)
{
    // "Fuzz" at 24 dB of drive squares a quiet sine: a bypass switch used to jump between
    // it and the sine. The fade keeps every step within the squared wave's own, the
    // bypassed rest passes bit for bit, and switching back allocates nothing and sounds as
    // a section that never stopped (once the fade is over).
    DistortionTest::Settings settings;
    settings.model = Distortion::fuzzModel;
    settings.driveDb = 24.0f;
    settings.link = false;
    const auto input = TestSignals::sine (220.0, rate, 180 * 256, 0.1f, 2);

    Distortion switched, steady;
    DistortionTest::prepare (switched, settings, rate, 256);
    DistortionTest::prepare (steady, settings, rate, 256);
    const auto reference = runBlocks (steady, input, 256, [] (int) {});

    long allocations = 0;
    juce::AudioBuffer<float> output (input);
    for (int block = 0, start = 0; start < output.getNumSamples(); start += 256, ++block)
    {
        switched.setBypassed (block >= 40 && block < 100);
        auto sub = juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, 256);
        AllocationScope scope;
        switched.process (juce::dsp::ProcessContextReplacing<float> (sub));
        allocations += scope.allocations() + scope.frees();
    }

    const auto ownStep = largestStep (reference, 1000, 20000);
    EXPECT_LT (largestStep (output, 40 * 256 - 10, 2000), ownStep * 1.1f);
    EXPECT_LT (largestStep (output, 100 * 256 - 10, 2000), ownStep * 1.1f);
    for (int i = 40 * 256 + 1024; i < 100 * 256; ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_EQ (allocations, 0);
    float worst = 0.0f;
    for (int i = 100 * 256 + 4800; i < output.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (output.getSample (0, i) - reference.getSample (0, i)));
    EXPECT_LT (worst, 1.0e-6f);
}

TEST (DistortionSwitches, ToneMovingEveryBlockStaysWithinTwoDecibels)
{
    // The tilt's shelves at random tones between -2 and +2 dB before every block: no
    // setting lifts a sine by more than 2 dB.
    const auto input = TestSignals::sine (100.0, rate, 24000, 0.5f, 2);
    for (const auto blockSize : { 1, 2, 17, 512 })
    {
        SCOPED_TRACE (blockSize);
        ToneControl tone;
        tone.prepare (SectionHarness::spec (rate, blockSize, 2));
        juce::Random random (3);
        const auto output = runBlocks (tone, input, blockSize, [&] (int) { tone.setToneDb (random.nextFloat() * 4.0f - 2.0f); });
        EXPECT_TRUE (TestSignals::allFinite (output));
        EXPECT_LT (TestSignals::peakDb (output, 0), -6.0206f + 2.0f + 0.2f);
    }
}
