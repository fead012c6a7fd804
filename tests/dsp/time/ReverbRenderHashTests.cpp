#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/reverb/AlgorithmicReverb.h"
#include "dsp/reverb/HybridReverb.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// Reverb renders pinned to the bits they had before the reverb was made faster: a hash of
// every output sample's bits, so any change of the sound shows as a different value.
namespace
{
// Runs the buffer through in blocks whose sizes cycle through the list; between blocks
// the callback may change settings (its argument: the block index).
template <typename Processor, typename Change>
void render (Processor& processor, juce::AudioBuffer<float>& buffer, std::initializer_list<int> sizes, Change change)
{
    int index = 0;
    for (int start = 0; start < buffer.getNumSamples(); ++index)
    {
        change (index);
        const auto size = std::min (*(sizes.begin() + (index % (int) sizes.size())), buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                            (size_t) start, (size_t) size);
        processor.process (juce::dsp::ProcessContextReplacing<float> (block));
        start += size;
    }
}

// The hybrid reverb of every type at 48 kHz in 512-sample blocks, stereo, then mono with
// uneven blocks, a decay change and a type change on the way.
std::uint64_t hybridReverbHash (int type)
{
    constexpr double rate = 48000.0;
    std::uint64_t hash = 0;
    {
        ZELaudio::HybridReverb reverb;
        reverb.requestReverbType (type);
        reverb.setDecay (50.0f);
        reverb.prepare (SectionHarness::spec (rate, 512, 2));
        auto buffer = TestSignals::whiteNoise ((int) rate, 0.3f, 2, 11 + type);
        render (reverb, buffer, { 512 }, [] (int) {});
        hash = TestSignals::bitHash (buffer);
    }
    {
        ZELaudio::HybridReverb reverb;
        reverb.requestReverbType (type);
        reverb.setDecay (20.0f);
        reverb.prepare (SectionHarness::spec (rate, 700, 1));
        auto buffer = TestSignals::whiteNoise ((int) rate, 0.3f, 1, 31 + type);
        render (reverb, buffer, { 700, 33, 256, 1, 511 },
                [&reverb, type] (int index)
                {
                    if (index == 20)
                        reverb.setDecay (90.0f);
                    if (index == 40)
                        reverb.requestReverbType ((type + 4) % ZELaudio::HybridReverb::numTypes);
                    if (index == 60)
                        reverb.tail.setRoomSize (140.0f);
                });
        hash = TestSignals::bitHash (buffer, hash);
    }
    return hash;
}

// The algorithmic reverb through the paths the hybrid one leaves out: both cut filters,
// with and without modulation, a diffusion ramp, room-size fades both ways, mono.
std::uint64_t algorithmicReverbHash (bool modulated, int numChannels, double rate)
{
    ZELaudio::AlgorithmicReverb reverb;
    reverb.setWet (0.7f);
    reverb.setDecayTime (2.5f);
    reverb.setRoomSize (60.0f);
    if (modulated)
    {
        reverb.setModulationRate (1.7f);
        reverb.setModulationDepth (0.4f);
    }
    reverb.prepare (SectionHarness::spec (rate, 600, numChannels));
    auto buffer = TestSignals::whiteNoise ((int) rate, 0.3f, numChannels, 5);
    render (reverb, buffer, { 600, 128, 17, 300 },
            [&reverb] (int index)
            {
                if (index == 10)
                    reverb.setDiffusion (0.4f);
                if (index == 30)
                    reverb.setRoomSize (200.0f);
                if (index == 70)
                    reverb.setRoomSize (12.0f);
                if (index == 90)
                {
                    reverb.setLowCutOff (true);
                    reverb.setHighCut (3000.0f);
                }
                if (index == 110)
                    reverb.setHighCutOff (true);
            });
    return TestSignals::bitHash (buffer);
}
} // namespace

// The convolution's sums are rounded per kernel set, so these bits belong to the AVX2 set
// (and the AVX-512 set, which gives its bits), and to the optimised build: the contracted
// sums come out otherwise in a sanitized build.
TEST (ReverbRenderHash, HybridReverbKeepsItsBitsForEveryType)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "bits of the optimised build";
#endif
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    if (std::strcmp (ConvolutionKernels::active().name, "avx2") != 0
        && std::strcmp (ConvolutionKernels::active().name, "avx512") != 0)
        GTEST_SKIP() << "recorded with the avx2 kernels";

    const std::uint64_t expected[ZELaudio::HybridReverb::numTypes] = {
        2620089327875787372ull, 15099926927753720773ull, 13292844768310131733ull, 2197103697527217069ull, 4913511524903056222ull,
        3485096219228137370ull, 7588319480676713758ull, 13372337167656292120ull, 18420441686076845663ull,
    };
    for (int type = 0; type < ZELaudio::HybridReverb::numTypes; ++type)
        EXPECT_EQ (hybridReverbHash (type), expected[type]) << ZELaudio::HybridReverb::typeName (type);
}

TEST (ReverbRenderHash, AlgorithmicReverbKeepsItsBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        bool modulated;
        int numChannels;
        double rate;
        std::uint64_t expected;
    };
    const Case cases[] = {
        { true, 2, 48000.0, 3306164710937443530ull },
        { false, 2, 44100.0, 6448253044300939919ull },
        { true, 1, 96000.0, 5234550622264728701ull },
    };
    for (const auto& c : cases)
        EXPECT_EQ (algorithmicReverbHash (c.modulated, c.numChannels, c.rate), c.expected)
            << c.modulated << " " << c.numChannels << " " << c.rate;
}
