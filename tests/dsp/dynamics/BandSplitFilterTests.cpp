#include "dsp/dynamics/BandSplitFilter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

namespace
{
using Reference = juce::dsp::LinkwitzRileyFilter<float>;

// The framework's three filters and the two crossovers under test, prepared alike.
struct SplitRig
{
    SplitRig (double rate, int blockSize, int channels)
    {
        low.setType (Reference::Type::lowpass);
        high.setType (Reference::Type::highpass);
        key.setType (Reference::Type::highpass);
        for (auto* filter : { &low, &high, &key })
            filter->prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
        split.prepare (rate, channels);
        keySplit.prepare (rate, channels);
    }

    void setCutoffFrequency (float cutoff)
    {
        for (auto* filter : { &low, &high, &key })
            filter->setCutoffFrequency (cutoff);
        split.setCutoffFrequency (cutoff);
        keySplit.setCutoffFrequency (cutoff);
    }

    Reference low, high, key;
    BandSplitFilter split, keySplit;
};
} // namespace

// The de-esser's own crossover gives, bit for bit, what juce::dsp::LinkwitzRileyFilter
// gives: its low-pass, its high-pass and a separate high-pass, with the cut-off moving
// between blocks and a state handed from one crossover to another.
TEST (BandSplitFilter, MatchesTheFrameworksLinkwitzRileyFilterBitForBit)
{
    constexpr double rate = 48000.0;
    constexpr int channels = 2, blockSize = 97;
    const auto input = TestSignals::whiteNoise (blockSize * 200, 0.7f, channels, 3);

    SplitRig rig (rate, blockSize, channels);
    auto &low = rig.low, &high = rig.high, &key = rig.key;
    auto &split = rig.split, &keySplit = rig.keySplit;

    juce::AudioBuffer<float> lowRef (channels, blockSize), highRef (channels, blockSize), keyRef (channels, blockSize);
    juce::AudioBuffer<float> lowOut (channels, blockSize), highOut (channels, blockSize), keyOut (channels, blockSize);
    juce::Random random (4);
    for (int block = 0; block < 200; ++block)
    {
        const auto cutoff = block % 7 == 0 ? 1000.0f + 9000.0f * random.nextFloat() : low.getCutoffFrequency();
        rig.setCutoffFrequency (cutoff);
        if (block == 100)
        {
            key = high;
            keySplit.copyHighPassStateFrom (split);
        }

        for (auto* buffer : { &lowRef, &highRef, &keyRef, &keyOut })
            for (int channel = 0; channel < channels; ++channel)
                buffer->copyFrom (channel, 0, input, channel, block * blockSize, blockSize);
        juce::dsp::AudioBlock<float> lowBlock (lowRef), highBlock (highRef), keyBlock (keyRef);
        low.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
        high.process (juce::dsp::ProcessContextReplacing<float> (highBlock));
        if (block >= 100)
            key.process (juce::dsp::ProcessContextReplacing<float> (keyBlock));

        for (int channel = 0; channel < channels; ++channel)
        {
            split.split (channel, input.getReadPointer (channel, block * blockSize), lowOut.getWritePointer (channel),
                         highOut.getWritePointer (channel), blockSize);
            if (block >= 100)
                keySplit.highPass (channel, keyOut.getWritePointer (channel), blockSize);
        }
        ASSERT_TRUE (TestSignals::bitIdentical (lowOut, lowRef)) << "block " << block;
        ASSERT_TRUE (TestSignals::bitIdentical (highOut, highRef)) << "block " << block;
        if (block >= 100)
        {
            ASSERT_TRUE (TestSignals::bitIdentical (keyOut, keyRef)) << "block " << block;
        }
    }
}

// The channels run side by side in one pass, in groups, in place as the de-esser runs them,
// still bit for bit as the framework's filters over the same channels.
TEST (BandSplitFilter, ChannelsSideBySideMatchTheFrameworkBitForBit)
{
    constexpr double rate = 44100.0;
    // Whole groups of four samples, and blocks that end inside one or are shorter than one.
    for (const auto& [channels, blockSize] :
         { std::pair { 1, 64 }, std::pair { 2, 64 }, std::pair { 3, 64 }, std::pair { 6, 64 }, std::pair { 2, 67 },
           std::pair { 6, 67 }, std::pair { 2, 1 }, std::pair { 2, 2 }, std::pair { 2, 5 }, std::pair { 2, 6 } })
    {
        SCOPED_TRACE (juce::String (channels) + " channels, " + juce::String (blockSize));
        const auto input = TestSignals::whiteNoise (blockSize * 40, 0.9f, channels, 11 + channels);
        SplitRig rig (rate, blockSize, channels);
        auto &low = rig.low, &high = rig.high, &key = rig.key;
        auto &split = rig.split, &keySplit = rig.keySplit;

        juce::AudioBuffer<float> lowRef (channels, blockSize), highRef (channels, blockSize),
            keyRef (channels, blockSize), lowOut (channels, blockSize), highOut (channels, blockSize),
            keyOut (channels, blockSize);
        for (int block = 0; block < 40; ++block)
        {
            const auto cutoff = 2000.0f + 300.0f * (float) (block % 5);
            rig.setCutoffFrequency (cutoff);

            for (auto* buffer : { &lowRef, &highRef, &keyRef, &highOut, &keyOut })
                for (int channel = 0; channel < channels; ++channel)
                    buffer->copyFrom (channel, 0, input, channel, block * blockSize, blockSize);
            juce::dsp::AudioBlock<float> lowBlock (lowRef), highBlock (highRef), keyBlock (keyRef);
            low.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
            high.process (juce::dsp::ProcessContextReplacing<float> (highBlock));
            key.process (juce::dsp::ProcessContextReplacing<float> (keyBlock));

            split.split (highOut.getArrayOfReadPointers(), lowOut.getArrayOfWritePointers(),
                         highOut.getArrayOfWritePointers(), channels, blockSize);
            keySplit.highPass (keyOut.getArrayOfWritePointers(), channels, blockSize);
            ASSERT_TRUE (TestSignals::bitIdentical (lowOut, lowRef)) << "block " << block;
            ASSERT_TRUE (TestSignals::bitIdentical (highOut, highRef)) << "block " << block;
            ASSERT_TRUE (TestSignals::bitIdentical (keyOut, keyRef)) << "block " << block;
        }
    }
}

// The key's high-pass and the audio's split in one pass (as the extra de-esser runs them)
// give, bit for bit, what three framework filters give on the key and the audio, for one
// and two channels, with the cut-off moving and with the key filter on a cut-off of its own,
// with the audio split into other buffers and in place into its high band.
TEST (BandSplitFilter, KeyAndAudioInOnePassMatchTheFrameworkBitForBit)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 131;
    for (const auto& [channels, inPlace] : { std::pair { 1, false }, std::pair { 2, false }, std::pair { 2, true } })
    {
        SCOPED_TRACE (juce::String (channels) + (inPlace ? " in place" : ""));
        const auto audio = TestSignals::whiteNoise (blockSize * 60, 0.8f, channels, 21 + channels);
        const auto keySignal = TestSignals::whiteNoise (blockSize * 60, 0.5f, channels, 31 + channels);
        SplitRig rig (rate, blockSize, channels);

        juce::AudioBuffer<float> lowRef (channels, blockSize), highRef (channels, blockSize),
            keyRef (channels, blockSize), lowOut (channels, blockSize), highOut (channels, blockSize),
            keyOut (channels, blockSize);
        for (int block = 0; block < 60; ++block)
        {
            rig.setCutoffFrequency (block % 4 == 0 ? 3000.0f + 250.0f * (float) (block % 9) : rig.low.getCutoffFrequency());
            // A key filter on another cut-off takes the separate path.
            if (block >= 40 && block < 45)
            {
                rig.key.setCutoffFrequency (6000.0f);
                rig.keySplit.setCutoffFrequency (6000.0f);
            }

            for (int channel = 0; channel < channels; ++channel)
            {
                for (auto* buffer : { &lowRef, &highRef })
                    buffer->copyFrom (channel, 0, audio, channel, block * blockSize, blockSize);
                for (auto* buffer : { &keyRef, &keyOut })
                    buffer->copyFrom (channel, 0, keySignal, channel, block * blockSize, blockSize);
            }
            juce::dsp::AudioBlock<float> lowBlock (lowRef), highBlock (highRef), keyBlock (keyRef);
            rig.low.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
            rig.high.process (juce::dsp::ProcessContextReplacing<float> (highBlock));
            rig.key.process (juce::dsp::ProcessContextReplacing<float> (keyBlock));

            juce::AudioBuffer<float> separateIn (channels, blockSize);
            auto& in = inPlace ? highOut : separateIn;
            for (int channel = 0; channel < channels; ++channel)
                in.copyFrom (channel, 0, audio, channel, block * blockSize, blockSize);
            rig.split.splitWithKey (rig.keySplit, keyOut.getArrayOfWritePointers(), in.getArrayOfReadPointers(),
                                    lowOut.getArrayOfWritePointers(), highOut.getArrayOfWritePointers(), channels,
                                    blockSize);
            ASSERT_TRUE (TestSignals::bitIdentical (lowOut, lowRef)) << "block " << block;
            ASSERT_TRUE (TestSignals::bitIdentical (highOut, highRef)) << "block " << block;
            ASSERT_TRUE (TestSignals::bitIdentical (keyOut, keyRef)) << "block " << block;
        }
    }
}
