#include "dsp/dynamics/ZELCompressor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// Fully wet, the compressor's dry path rests. Its output is that of a compressor whose dry
// path runs, before and after the mix moves, and the return allocates nothing.
TEST (CompressorRest, RestingDryPathSoundsAsARunningOne)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256, moveBlock = 100;
    const auto input = TestSignals::voiceLikeSteady (220.0, rate, 200 * blockSize, 0.5f, 2);

    // Just below 1 the mixer runs; the dry share (1e-7) is far below the bound.
    const float firstMixes[] = { 1.0f, 0.9999999f };
    juce::AudioBuffer<float> outputs[2] = { input, input };
    long allocations = 0;
    for (int k = 0; k < 2; ++k)
    {
        ZELCompressor compressor;
        compressor.setStyle (0);
        compressor.setThreshold (-30.0f);
        compressor.setMix (firstMixes[k]);
        compressor.prepare ({ rate, (juce::uint32) blockSize, 2 });
        for (int block = 0; block < 200; ++block)
        {
            if (block == moveBlock)
                compressor.setMix (0.5f);
            auto sub = juce::dsp::AudioBlock<float> (outputs[k]).getSubBlock ((size_t) (block * blockSize),
                                                                             (size_t) blockSize);
            AllocationScope scope;
            compressor.process (juce::dsp::ProcessContextReplacing<float> (sub));
            if (k == 0)
                allocations += scope.allocations() + scope.frees();
        }
    }

    EXPECT_EQ (allocations, 0);
    float worst = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (outputs[0].getSample (channel, i) - outputs[1].getSample (channel, i)));
    EXPECT_LT (20.0f * std::log10 (std::max (worst, 1.0e-12f)), -120.0f);
}
