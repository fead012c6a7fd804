/*
 * Builds WAV files in memory, loads them into a ConvolutionSlot and checks first the impulse the
 * loader makes, then the sound the slot gives with it. The loader tests look at length, fade,
 * trimming and channels; the slot tests compare the output with a reference convolution that uses
 * the slot's own decoded impulse, so the two concerns stay apart. The order is load, prepare,
 * process. A later prepare with another rate or block size goes back to the file data, so the file
 * has to outlive such calls.
 */
#include "dsp/convolution/ConvolutionSlot.h"
#include "dsp/convolution/ImpulseResponseLoader.h"
#include "tests/dsp/convolution/ConvolutionTestTools.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ConvolutionTestTools;

namespace
{
constexpr int fileFrames = 6646; // about 151 ms at 44.1 kHz, as the embedded files

// A stereo file of constant level, optionally after a few near-silent frames.
juce::MemoryBlock levelFile (int frames, float level, int quietFrames = 0, int numChannels = 2)
{
    // The second channel has half the level of the first, so swapped or doubled channels are
    // noticed.
    juce::AudioBuffer<float> samples (numChannels, frames);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < frames; ++i)
            samples.setSample (c, i, i < quietFrames ? 3.0e-6f : level * (c == 0 ? 1.0f : 0.5f));
    return makeWav (samples, 44100.0, 24);
}

// A stereo file whose channels are different decaying noise.
juce::MemoryBlock noiseFile (const std::vector<std::vector<float>>& channels)
{
    // The length is taken from the first channel, so there must be at least one, and the others
    // must be at least as long.
    juce::AudioBuffer<float> samples ((int) channels.size(), (int) channels[0].size());
    for (int c = 0; c < samples.getNumChannels(); ++c)
        samples.copyFrom (c, 0, channels[(size_t) c].data(), samples.getNumSamples());
    return makeWav (samples, 44100.0, 24);
}

void load (ConvolutionSlot& slot, const juce::MemoryBlock& file, double rate = 44100.0, int blockSize = 512)
{
    // The loader gets no rate or block size of its own; it finds them in the slot, so they are set
    // first.
    slot.sampleRate = rate;
    slot.blockSize = blockSize;
    // Keeps at most 0.1 s and fades the last 0.025 s. At 44.1 kHz that is 4410 samples and a fade
    // of 1102.
    ZELaudio::loadImpulseResponse (slot, file.getData(), (int) file.getSize(), 0.1f, 0.025f);
}

// The caller must have prepared the slot. input is left as it is, and the processed signal is
// returned.
juce::AudioBuffer<float> runSlot (ConvolutionSlot& slot, const juce::AudioBuffer<float>& input, int blockSize)
{
    // Lets the block helper drive a slot. prepare and reset do nothing, so the helper can't change
    // the state a test has set up.
    struct SlotProcessor : juce::dsp::ProcessorBase
    {
        explicit SlotProcessor (ConvolutionSlot& s) : slot (s) {}
        void prepare (const juce::dsp::ProcessSpec&) override {}
        void process (const juce::dsp::ProcessContextReplacing<float>& context) override { slot.process (context); }
        void reset() override {}
        ConvolutionSlot& slot;
    } processor (slot);
    return SectionHarness::processInBlocks (processor, input, blockSize);
}
} // namespace

TEST (ImpulseResponseLoader, LimitsFadesAndResamples)
{
    struct Case
    {
        const char* name;
        double rate;
        int expectedLength;
    };
    // The limit is a time, so the length follows the rate: 0.1 s is 4410, 4800 or 9600 samples.
    const Case cases[] = { { "file rate", 44100.0, 4410 }, { "48 kHz", 48000.0, 4800 }, { "96 kHz", 96000.0, 9600 } };
    const auto file = levelFile (fileFrames, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ConvolutionSlot slot;
        load (slot, file, c.rate);
        ASSERT_TRUE (slot.loaded);
        EXPECT_EQ (slot.impulseChannels, 2);
        EXPECT_EQ (slot.impulse.getNumChannels(), 2);
        EXPECT_EQ (slot.impulse.getLength(), c.expectedLength);
        EXPECT_EQ (slot.impulse.sampleRate, c.rate);

        // Full level up to the last 25 ms (1102 file samples), then a straight line to zero;
        // resampled, every sample is scaled by the rates' ratio, so the response convolves
        // at the file's level.
        const auto stretch = c.rate / 44100.0;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto level = channel == 0 ? 0.5 : 0.25;
            const auto* samples = slot.impulse.getChannel (channel);
            // Starts ten file samples in, clear of the resampler's response to the abrupt
            // beginning, and looks at every seventh sample.
            for (int i = (int) (10 * stretch); i < c.expectedLength; i += 7)
            {
                const auto fileTime = i / stretch;
                // The fade starts at file sample 4410 - 1102 = 3308. At 96 kHz sample 8400 lies at
                // file time 3859, halfway down, so the gain is 0.5; on the left, 0.5 * 0.5 / 2.177
                // gives about 0.115.
                const auto gain = std::clamp (1.0 - (fileTime - (4410 - 1102)) / 1102.0, 0.0, 1.0);
                ASSERT_NEAR (samples[i], level * gain / stretch, 2.0e-3) << "sample " << i;
            }
            // The ramp ends one step above zero; resampling moves the end by a few samples.
            EXPECT_LT (std::abs (samples[c.expectedLength - 1]), level * 4.0 / 1102.0);
        }
    }
}

TEST (ImpulseResponseLoader, TrimsLeadingSilenceOnly)
{
    struct Case
    {
        const char* name;
        int frames, quietFrames;
        float level;
        int expectedLength;
        float expectedFirst;
    };
    // Trimming comes before the limit: 6646 - 5 frames still leave more than 4410, while 1000 - 5
    // leaves 995. A file that is silent throughout is not trimmed away but keeps its full 4410
    // samples.
    const Case cases[] = {
        { "starts with sound", fileFrames, 0, 0.5f, 4410, 0.5f },
        { "five near-silent frames", fileFrames, 5, 0.5f, 4410, 0.5f },
        { "silent throughout", fileFrames, 0, 0.0f, 4410, 0.0f },
        { "shorter than the limit", 1000, 5, 0.5f, 995, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ConvolutionSlot slot;
        // The file is a temporary. That is enough here, because only the decoded impulse is read
        // afterwards and prepare isn't called.
        load (slot, levelFile (c.frames, c.level, c.quietFrames));
        ASSERT_TRUE (slot.loaded);
        EXPECT_EQ (slot.impulse.getLength(), c.expectedLength);
        EXPECT_NEAR (slot.impulse.getChannel (0)[0], c.expectedFirst, 1.0e-6f);
        // An impulse no longer than the limit is not faded.
        if (c.frames < 4410)
        {
            EXPECT_NEAR (slot.impulse.getChannel (0)[c.expectedLength - 1], c.level, 1.0e-6f);
        }
    }
}

TEST (ImpulseResponseLoader, MonoFilesFeedBothChannelsAndBadFilesLoadNothing)
{
    ConvolutionSlot mono;
    load (mono, levelFile (fileFrames, 0.5f, 0, 1));
    ASSERT_TRUE (mono.loaded);
    // One channel in the file still gives two in the impulse, with identical samples.
    EXPECT_EQ (mono.impulseChannels, 2);
    for (int i = 0; i < mono.impulse.getLength(); ++i)
        ASSERT_EQ (mono.impulse.getChannel (0)[i], mono.impulse.getChannel (1)[i]);

    // Begins with the RIFF and WAVE tags, but no usable chunk follows. It contains zero bytes, so
    // its size has to come from sizeof; strlen would stop after five characters.
    const char garbage[] = "RIFF\x10\0\0\0WAVEnot a wave file at all";
    struct Case
    {
        const char* name;
        const void* data;
        int size;
    };
    const Case cases[] = { { "no data", nullptr, 0 }, { "unreadable", garbage, (int) sizeof (garbage) } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ConvolutionSlot slot;
        // Set by hand, since load takes a MemoryBlock and can't pass a null pointer.
        slot.sampleRate = 44100.0;
        ZELaudio::loadImpulseResponse (slot, c.data, c.size, 0.1f, 0.025f);
        EXPECT_FALSE (slot.loaded);
        EXPECT_EQ (slot.impulseChannels, 0);

        // An unloaded slot is silent.
        slot.prepare (44100.0, 2, 512);
        // Noise goes in, so the zero output shows that the slot clears the block and doesn't pass
        // the input through.
        const auto output = runSlot (slot, TestSignals::whiteNoise (2048, 0.5f, 2, 4), 512);
        EXPECT_EQ (output.getMagnitude (0, 2048), 0.0f);
    }
}

TEST (ConvolutionSlot, ConvolvesEachBlockWithoutLatency)
{
    const auto impulse = decayingNoiseImpulse (fileFrames, 2, 21);
    const auto file = noiseFile (impulse);

    // Single samples, an odd size and a power of two. load assumes 512, so for 1 and 17 the
    // prepare below has to plan again.
    for (auto blockSize : { 1, 17, 512 })
    {
        SCOPED_TRACE (blockSize);
        ConvolutionSlot slot;
        load (slot, file);
        slot.prepare (44100.0, 2, blockSize);

        const auto input = TestSignals::whiteNoise (12000, 0.5f, 2, 6);
        const auto output = runSlot (slot, input, blockSize);
        for (int c = 0; c < 2; ++c)
        {
            // Uses the impulse after trimming and fading, so only the convolution is measured
            // here, not the loader.
            const auto expected = referenceConvolution (input.getReadPointer (c), input.getNumSamples(),
                                                        slot.impulse.getChannel (c), slot.impulse.getLength());
            EXPECT_LT (relativeError (output.getReadPointer (c), expected), 1.0e-5);
        }

        // An impulse comes out at once.
        slot.reset();
        // The reset before this matters: the tail of the noise would otherwise be mixed into the
        // click's response.
        const auto click = runSlot (slot, TestSignals::impulse (2048, 0, 1.0f, 2), blockSize);
        EXPECT_EQ (TestSignals::firstSampleAbove (click, 0, 0.1f), 0);
    }
}

TEST (ConvolutionSlot, FlushedBlockIsConvolvedAsSilence)
{
    ConvolutionSlot slot;
    const auto file = noiseFile (decayingNoiseImpulse (fileFrames, 2, 22)); // the slot keeps reading it
    load (slot, file);
    slot.prepare (44100.0, 2, 512);
    // Applies to one block: processing clears the flag, as checked below.
    slot.flushInput = true;

    // Block 0 is flushed: neither it nor its tail is heard; block 1 is convolved as usual.
    auto input = TestSignals::impulse (512 * 12, 0, 1.0f, 2);
    // A second click, at the first sample of block 1, gives a response that must be heard.
    input.setSample (0, 512, 1.0f);
    input.setSample (1, 512, 1.0f);
    const auto output = runSlot (slot, input, 512);

    EXPECT_FALSE (slot.flushInput);
    EXPECT_EQ (output.getMagnitude (0, 512), 0.0f);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (TestSignals::firstSampleAbove (output, c, 1.0e-6f), 512);
        // The output from 512 on has to be the impulse alone. Had the click in block 0 been kept,
        // impulse sample 512 + k would be added to sample k here.
        for (int k = 0; k < slot.impulse.getLength(); ++k)
            ASSERT_NEAR (output.getSample (c, 512 + k), slot.impulse.getChannel (c)[k], 1.0e-6f);
    }
}

TEST (ConvolutionSlot, MonoBlockUsesTheLeftImpulse)
{
    ConvolutionSlot slot;
    const auto file = noiseFile (decayingNoiseImpulse (fileFrames, 2, 23)); // the slot keeps reading it
    load (slot, file);
    // Prepared for one channel although the impulse has two.
    slot.prepare (44100.0, 1, 512);

    const auto input = TestSignals::whiteNoise (8000, 0.5f, 1, 9);
    const auto output = runSlot (slot, input, 512);
    const auto expected = referenceConvolution (input.getReadPointer (0), input.getNumSamples(),
                                                slot.impulse.getChannel (0), slot.impulse.getLength());
    EXPECT_LT (relativeError (output.getReadPointer (0), expected), 1.0e-5);
}

TEST (ConvolutionSlot, PrepareReloadsOnlyWhenRateOrBlockSizeChanges)
{
    ConvolutionSlot slot;
    const auto file = levelFile (fileFrames, 0.5f);
    load (slot, file);
    slot.prepare (44100.0, 2, 512);

    {
        // Same settings: nothing is decoded or planned again.
        AllocationScope scope;
        // The scope counts from where it is declared, so the first prepare, which may allocate,
        // stays outside the braces.
        slot.prepare (44100.0, 2, 512);
        EXPECT_EQ (scope.allocations(), 0);
    }
    EXPECT_EQ (slot.impulse.getLength(), 4410);

    // A new rate decodes the file again: 0.1 s is now 4800 samples. The block size, and with it
    // the first stage of 256, stays.
    slot.prepare (48000.0, 2, 512);
    EXPECT_EQ (slot.impulse.getLength(), 4800);
    EXPECT_EQ (slot.convolver.getStage (0).getImpulseLength(), 256);

    // Only the block size changes, so the impulse keeps its length and the first stage grows from
    // 256 to 512.
    slot.prepare (48000.0, 2, 1024);
    EXPECT_EQ (slot.impulse.getLength(), 4800);
    EXPECT_EQ (slot.convolver.getStage (0).getImpulseLength(), 512);
}

TEST (ConvolutionSlot, PropertiesOfASection)
{
    ConvolutionSlot slot;
    const auto file = noiseFile (decayingNoiseImpulse (fileFrames, 2, 24)); // the slot keeps reading it
    load (slot, file);

    for (auto blockSize : { 1, 17, 512 })
    {
        SCOPED_TRACE (blockSize);
        // One slot serves all three sizes. The silence check below therefore also needs prepare to
        // drop the tail of the round before.
        slot.prepare (48000.0, 2, blockSize);

        juce::AudioBuffer<float> silence (2, 6000);
        silence.clear();
        EXPECT_EQ (runSlot (slot, silence, blockSize).getMagnitude (0, 6000), 0.0f);

        // A non-finite sample is dropped; the output stays finite and the next blocks recover.
        auto input = TestSignals::whiteNoise (6000, 0.5f, 2, 10);
        input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        input.setSample (1, 200, -std::numeric_limits<float>::infinity());
        const auto output = runSlot (slot, input, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (c, i)));

        // The signal, its working copy and the context are made before the scope opens, so their
        // own allocations aren't counted.
        const auto steady = TestSignals::whiteNoise (blockSize, 0.5f, 2, 11);
        auto block = steady;
        juce::dsp::AudioBlock<float> audio (block);
        juce::dsp::ProcessContextReplacing<float> context (audio);
        // About one second of sound: 48000 blocks of 1, 2823 of 17 or 93 of 512, so work that
        // happens only now and then is covered too.
        const auto numBlocks = std::max (8, 48000 / blockSize);
        AllocationScope scope;
        for (int b = 0; b < numBlocks; ++b)
        {
            // The slot writes over its input, so the block is refilled each time. The second
            // argument makes the copy reuse its memory; an allocation here would be counted
            // against the slot.
            block.makeCopyOf (steady, true);
            slot.process (context);
        }
        EXPECT_EQ (scope.allocations(), 0);
        EXPECT_EQ (scope.frees(), 0);
    }
}
