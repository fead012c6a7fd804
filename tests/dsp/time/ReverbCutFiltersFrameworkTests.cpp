/*
 * Runs noise through the reverb's cut filters and through a reference chain of two JUCE
 * Linkwitz-Riley filters, and counts the samples whose bits differ. The reference has no glide of
 * its own, so two smoothed values beside it supply its cut-offs before each block. Both sides have
 * to start at the same cut-offs, get the same targets and clear their state at the same block,
 * because filter state and glide position carry over from step to step.
 */
#include "dsp/reverb/ReverbCutFilters.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// While the cut-offs glide, blocks vary in length and the state is cleared, the filters
// give, bit for bit, a framework high-pass followed by a framework low-pass set to the
// cut-offs the glide reaches at each block: for one channel, a pair and a pair plus one.
TEST (ReverbCutFilters, FollowTheFrameworksFiltersThroughGlidesUnevenBlocksAndResets)
{
    constexpr double rate = 48000.0;
    constexpr int maximumBlock = 512;
    struct Step
    {
        int blockSize;
        float lowCutHz, highCutHz;
        bool reset;
    };
    // The steps take 2629 consecutive samples of the signal, and no block exceeds the 512
    // prepared. A glide lasts 2400 samples, so none completes here: the one begun in the third
    // step has run 300 + 1 + 512 = 813 samples when the sixth step retargets it.
    const Step steps[] = {
        { 512, 180.0f, 7000.0f, false }, { 17, 180.0f, 7000.0f, false }, { 300, 600.0f, 3000.0f, false },
        { 1, 600.0f, 3000.0f, false },   { 512, 600.0f, 3000.0f, false }, { 511, 20.0f, 20000.0f, true },
        { 64, 20.0f, 20000.0f, false },  { 512, 1000.0f, 1200.0f, false }, { 200, 1000.0f, 1200.0f, false },
    };
    using Reference = juce::dsp::LinkwitzRileyFilter<float>;
    using Glide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    for (const auto channels : { 1, 2, 3 })
    {
        SCOPED_TRACE (channels);
        Reference lowCut, highCut;
        lowCut.setType (Reference::Type::highpass);
        highCut.setType (Reference::Type::lowpass);
        for (auto* filter : { &lowCut, &highCut })
            filter->prepare ({ rate, (juce::uint32) maximumBlock, (juce::uint32) channels });
        Glide lowGlide, highGlide;
        for (auto* glide : { &lowGlide, &highGlide })
            glide->reset ((int) std::floor (0.05 * rate));
        lowGlide.setCurrentAndTargetValue (steps[0].lowCutHz);
        highGlide.setCurrentAndTargetValue (steps[0].highCutHz);

        ZELaudio::ReverbCutFilters filters;
        filters.setTargets (steps[0].lowCutHz, steps[0].highCutHz);
        filters.prepare (SectionHarness::spec (rate, maximumBlock, channels));

        auto signal = TestSignals::whiteNoise (8192, 0.8f, channels, 23);
        // Only the last channel goes quiet, in samples 700 to 899, which fall in the blocks of
        // 300, 1 and 512 samples.
        for (int i = 700; i < 900; ++i)
            signal.setSample (channels - 1, i, 1.0e-9f * signal.getSample (channels - 1, i));

        int position = 0, differing = 0;
        for (const auto& step : steps)
        {
            if (step.reset)
            {
                // The reference glides are left where they are, so the bits match only if the
                // filters' reset clears the state without jumping to the target cut-offs.
                lowCut.reset();
                highCut.reset();
                filters.reset();
            }
            filters.setTargets (step.lowCutHz, step.highCutHz);
            lowGlide.setTargetValue (step.lowCutHz);
            highGlide.setTargetValue (step.highCutHz);
            // The glide moves on before the block is filtered, so the whole block uses the cut-off
            // reached at its end: 180 + 420 x 300 / 2400 = 232.5 Hz for the 300-sample block.
            lowGlide.skip (step.blockSize);
            highGlide.skip (step.blockSize);
            lowCut.setCutoffFrequency (lowGlide.getCurrentValue());
            highCut.setCutoffFrequency (highGlide.getCurrentValue());

            juce::AudioBuffer<float> expected (channels, step.blockSize);
            for (int channel = 0; channel < channels; ++channel)
                expected.copyFrom (channel, 0, signal, channel, position, step.blockSize);
            position += step.blockSize;
            auto output = expected;

            juce::dsp::AudioBlock<float> expectedBlock (expected), outputBlock (output);
            juce::dsp::ProcessContextReplacing<float> expectedContext (expectedBlock);
            lowCut.process (expectedContext);
            highCut.process (expectedContext);
            {
                // The scope covers the process call alone, so the buffers the test itself creates
                // for each step aren't counted.
                AllocationScope allocations;
                filters.process (juce::dsp::ProcessContextReplacing<float> (outputBlock));
                EXPECT_EQ (allocations.allocations(), 0);
            }
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < step.blockSize; ++i)
                {
                    const auto a = expected.getSample (channel, i), b = output.getSample (channel, i);
                    if (std::memcmp (&a, &b, sizeof (float)) != 0)
                        ++differing;
                }
        }
        EXPECT_EQ (differing, 0);
    }
}
