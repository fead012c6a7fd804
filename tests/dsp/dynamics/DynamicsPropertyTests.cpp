/*
 * Runs the compressor in six set-ups and the de-esser through the same four checks: non-finite
 * samples stay out of the output, silence stays exactly zero, the block size makes no audible
 * difference, and processing leaves the heap alone once prepared. Each check loops over the
 * subject table and builds fresh processors, so no state passes from one subject or run to
 * another. The runner hides which processor is in use: it sets it up, prepares it for 512-sample
 * blocks, then feeds it consecutive stretches of a buffer in place.
 */
#include "dsp/dynamics/DeEsser.h"
#include "tests/dsp/dynamics/DynamicsTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace DynamicsTestSupport;

namespace
{
// One dynamics processor behind a common face: the compressor in one of its settings, or
// the de-esser with the block as its key.
struct Subject
{
    const char* name;
    // An empty function converts to false, which is how the runner tells the de-esser entry from
    // the compressor ones.
    std::function<void (ZELCompressor&)> setUpCompressor; // empty: the de-esser
};

const Subject subjects[] = {
    { "Clean", [] (ZELCompressor& c) { c.setStyle (0); } },
    { "Analogue", [] (ZELCompressor& c) { c.setStyle (1); } },
    { "Tube", [] (ZELCompressor& c) { c.setStyle (2); } },
    { "Dynamic", [] (ZELCompressor& c) { c.setStyle (3); } },
    { "Clean with tone, mix and make-up",
      [] (ZELCompressor& c) {
          c.setStyle (0);
          c.setTone (-1.5f);
          c.setMix (0.6f);
          c.autoMakeup = true;
      } },
    { "Dynamic, fast, tone", [] (ZELCompressor& c) {
          c.setStyle (3);
          c.setTimeConstantMode (ZELCompressor::fastTimeConstants);
          c.setTone (2.0f);
      } },
    { "de-esser", {} },
};

class Runner
{
public:
    // Creates exactly one of the two processors. The shared threshold and range come before the
    // subject's own set-up, so an entry may override them, and prepare comes last, when the
    // settings are already in place.
    Runner (const Subject& subject, int channels)
    {
        if (subject.setUpCompressor)
        {
            compressor = std::make_unique<ZELCompressor>();
            compressor->setThreshold (-30.0f);
            compressor->setRange (-20.0f);
            subject.setUpCompressor (*compressor);
            compressor->prepare (SectionHarness::spec (rate, maximumBlock, channels));
        }
        else
        {
            deEsser = std::make_unique<DeEsser>();
            deEsser->setThreshold (-40.0f);
            deEsser->prepare (SectionHarness::spec (rate, maximumBlock, channels));
        }
    }

    // Works on a copy, so one input can serve several runs. The last block takes what is left:
    // 24000 samples in blocks of 512 give 46 full blocks and one of 448, and in blocks of 17 the
    // last has 13.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> output (input);
        for (int start = 0; start < output.getNumSamples(); start += blockSize)
            processBlock (output, start, juce::jmin (blockSize, output.getNumSamples() - start));
        return output;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, int start, int n)
    {
        // This buffer only refers to the caller's samples, so the result lands in place and no
        // audio is copied. The stretch must lie inside the buffer and n must not exceed the
        // maximumBlock given to prepare.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        if (compressor != nullptr)
        {
            juce::dsp::AudioBlock<float> audio (block);
            compressor->process (juce::dsp::ProcessContextReplacing<float> (audio));
        }
        else
        {
            deEsser->process (block, block);
        }
    }

    // Just one of these two is set; processBlock and the allocation test choose their branch by
    // checking this one for null.
    std::unique_ptr<ZELCompressor> compressor;
    std::unique_ptr<DeEsser> deEsser;
};

// Sibilant-rich voice: a harmonic tone with bursts of noise.
juce::AudioBuffer<float> voiceWithSibilance (int numSamples, int channels)
{
    // The noise is on for the last 4000 of every 12000 samples. A 24000-sample signal therefore
    // has bursts at 8000 to 11999 and 20000 to 23999, with plain tone between them for the gain to
    // recover in.
    auto voice = TestSignals::voiceLikeSteady (196.0, rate, numSamples, 0.6f, channels);
    const auto noise = TestSignals::whiteNoise (numSamples, 0.3f, channels, 3);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if ((i / 4000) % 3 == 2)
                voice.addSample (channel, i, noise.getSample (channel, i));
    return voice;
}
} // namespace

TEST (DynamicsProperties, NonFiniteInputNeverEscapesAndTheNextBlockRecovers)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.name);
        auto poisoned = voiceWithSibilance (24000, 2);
        // Copied before any bad value is written, so the two signals differ only at the four
        // poisoned positions.
        auto zeroed = poisoned;
        for (const auto& [position, value] : { std::pair { 700, nan }, { 701, inf }, { 5000, -inf }, { 12345, nan } })
            for (int channel = 0; channel < 2; ++channel)
            {
                poisoned.setSample (channel, position, value);
                zeroed.setSample (channel, position, 0.0f);
            }

        // Both runs start from a new runner and use the same block size, so the bit-for-bit
        // comparison below can differ only through the bad samples. Positions 700 and 701 share a
        // block; 5000 and 12345 fall in later ones.
        const auto output = Runner (subject, 2).run (poisoned, maximumBlock);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << "sample " << i;
        // A bad sample counts as silence, and everything after it is as without it.
        EXPECT_TRUE (bitIdentical (output, Runner (subject, 2).run (zeroed, maximumBlock)));
    }
}

TEST (DynamicsProperties, SilenceStaysSilent)
{
    juce::AudioBuffer<float> silence (2, 24000);
    silence.clear();
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.name);
        const auto output = Runner (subject, 2).run (silence, maximumBlock);
        // The magnitude is the largest absolute value over both channels, and the comparison is
        // exact, so even a tiny offset or residual noise fails.
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
    }
}

TEST (DynamicsProperties, BlockSizesOneSeventeenAndTheMaximumAgree)
{
    const auto input = voiceWithSibilance (24000, 2);
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.name);
        const auto reference = Runner (subject, 2).run (input, maximumBlock);
        for (const auto blockSize : { 1, 17 })
        {
            SCOPED_TRACE ("block size " + std::to_string (blockSize));
            const auto output = Runner (subject, 2).run (input, blockSize);
            // A tolerance of 1.0e-5, or -100 dB relative to 1.0, rather than identical bits,
            // leaves room for rounding that depends on how the signal is split.
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_LT (TestSignals::maxAbsDifference (output, reference, channel), 1.0e-5f);
        }
    }
}

TEST (DynamicsProperties, ProcessNeverAllocatesAfterPreparation)
{
    const auto input = voiceWithSibilance (maximumBlock, 2);
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.name);
        Runner runner (subject, 2);
        auto buffer = input;
        // One full block runs before counting starts, so work done only on the first call is not
        // counted.
        runner.processBlock (buffer, 0, maximumBlock);

        // These strings own heap memory, so they are built before the scope opens and outlive it.
        const juce::String style ("comprPresetChoices"), tone ("compressorTone"), times ("compressorTimeConstants"),
            mixId ("compressorMix"), threshold ("compressorThreshold"), range ("compressorGainReductionLimit"),
            crossover ("deEsserCrossOverFreq"), deEsserThreshold ("deEsserThreshold"),
            deEsserRange ("deEsserGainReductionLimit");

        AllocationScope scope;
        for (int block = 0; block < 64; ++block)
        {
            // Parameter changes may arrive on the audio thread between blocks.
            const auto step = (float) (block % 4);
            if (runner.compressor != nullptr)
            {
                runner.compressor->parameterChanged (style, step, false);
                runner.compressor->parameterChanged (tone, step - 2.0f, false);
                // Cycling by three against the four steps of the style brings up all twelve
                // pairings within twelve blocks.
                runner.compressor->parameterChanged (times, (float) (block % 3), false);
                runner.compressor->parameterChanged (mixId, step / 3.0f, false);
                runner.compressor->parameterChanged (threshold, -10.0f * step, false);
                runner.compressor->parameterChanged (range, -10.0f * step, false);
            }
            else
            {
                runner.deEsser->parameterChanged (crossover, 2500.0f + 1500.0f * step, false);
                runner.deEsser->parameterChanged (deEsserThreshold, -15.0f * step, false);
                runner.deEsser->parameterChanged (deEsserRange, -5.0f * step, false);
            }
            // Source and destination have the same size, so the assignment reuses the existing
            // storage and adds nothing to the counts.
            buffer = input;
            runner.processBlock (buffer, 0, block % 2 == 0 ? maximumBlock : 17);
        }
        EXPECT_EQ (scope.allocations(), 0);
        EXPECT_EQ (scope.frees(), 0);
    }
}
