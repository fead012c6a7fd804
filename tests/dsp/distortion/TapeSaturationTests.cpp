#include "dsp/distortion/TapeSaturation.h"
#include "tests/dsp/distortion/DistortionTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
using TestSignals::bitIdentical;
void prepareTape (TapeSaturation& tape, double sampleRate, int blockSize = 512, int numChannels = 2)
{
    tape.prepare (SectionHarness::spec (sampleRate, blockSize, numChannels));
}


// Gain of a steady low-level sine through the tape stage, measured on the last half.
double sineGainDb (TapeSaturation& tape, double frequencyHz, double sampleRate, float amplitude)
{
    const auto length = (int) sampleRate * 2;
    const auto input = TestSignals::sine (frequencyHz, sampleRate, length, amplitude);
    const auto output = SectionHarness::processInBlocks (tape, input, 512);
    return TestSignals::rmsDb (output, 0, length / 2) - TestSignals::rmsDb (input, 0, length / 2);
}
} // namespace

TEST (TapeSaturation, StoppedTransportReturnsTheBlockBitForBit)
{
    struct Case
    {
        const char* name;
        float amplitude;
        bool playedBefore;
    };
    const Case cases[] = {
        { "fresh stage, moderate level", 0.5f, false },
        { "fresh stage, far above the clip", 8.0f, false },
        { "after playing, moderate level", 0.5f, true },
        { "after playing, quiet", 1.0e-6f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TapeSaturation tape;
        prepareTape (tape, 48000.0);
        tape.setBias (0.8f);
        if (c.playedBefore)
        {
            tape.hostPlaying = true;
            SectionHarness::processInBlocks (tape, TestSignals::whiteNoise (4800, 0.5f), 512);
        }
        tape.hostPlaying = false;
        const auto input = TestSignals::whiteNoise (4800, c.amplitude, 2, 3);
        EXPECT_TRUE (bitIdentical (input, SectionHarness::processInBlocks (tape, input, 512)));
    }
}

TEST (TapeSaturation, DelaysBySpacingOfTheRate)
{
    struct Case
    {
        double sampleRate;
        int expectedDelay;
    };
    const Case cases[] = { { 44100.0, 1 }, { 48000.0, 1 }, { 88200.0, 2 }, { 96000.0, 2 }, { 192000.0, 4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        TapeSaturation tape;
        prepareTape (tape, c.sampleRate);
        tape.hostPlaying = true;
        const auto input = TestSignals::whiteNoise ((int) c.sampleRate / 2, 0.03f);
        const auto output = SectionHarness::processInBlocks (tape, input, 512);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (DistortionTest::bestLag (input, output, channel, 12), c.expectedDelay);
    }
}

TEST (TapeSaturation, ClipperBoundsTheOutput)
{
    struct Case
    {
        const char* name;
        double frequencyHz;
        float amplitude;
        float bias;
    };
    const Case cases[] = {
        { "full scale, low", 60.0, 1.0f, 0.5f },
        { "full scale, high", 6000.0, 1.0f, 0.5f },
        { "+12 dBFS, mid", 440.0, 4.0f, 0.5f },
        { "+40 dBFS, mid", 440.0, 100.0f, 0.5f },
        { "+40 dBFS, high, full bias", 9000.0, 100.0f, 0.8f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TapeSaturation tape;
        prepareTape (tape, 48000.0);
        tape.setBias (c.bias);
        tape.hostPlaying = true;
        const auto input = TestSignals::sine (c.frequencyHz, 48000.0, 48000, c.amplitude);
        const auto output = SectionHarness::processInBlocks (tape, input, 512);
        ASSERT_TRUE (TestSignals::allFinite (output));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LE (TestSignals::peakDb (output, channel), juce::Decibels::gainToDecibels (4.0f) + 1.0e-4f);
    }
}

TEST (TapeSaturation, SilenceBecomesOnlyLowLevelNoise)
{
    TapeSaturation tape;
    prepareTape (tape, 48000.0);
    tape.hostPlaying = true;
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    const auto output = SectionHarness::processInBlocks (tape, silence, 512);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (TestSignals::peakDb (output, channel), -120.0f);
}

TEST (TapeSaturation, HeadBumpFollowsARateChange)
{
    // A stage first run at 48 kHz and then re-prepared at 96 kHz must sound like one
    // prepared at 96 kHz from the start, bump near 40 Hz included.
    for (const auto frequencyHz : { 30.0, 40.0, 60.0 })
    {
        SCOPED_TRACE (frequencyHz);
        TapeSaturation fresh;
        prepareTape (fresh, 96000.0);
        fresh.hostPlaying = true;

        TapeSaturation moved;
        prepareTape (moved, 48000.0);
        moved.hostPlaying = true;
        SectionHarness::processInBlocks (moved, TestSignals::sine (frequencyHz, 48000.0, 24000, 0.01f), 512);
        prepareTape (moved, 96000.0);

        const auto freshDb = sineGainDb (fresh, frequencyHz, 96000.0, 0.01f);
        const auto movedDb = sineGainDb (moved, frequencyHz, 96000.0, 0.01f);
        EXPECT_NEAR (movedDb, freshDb, 0.05);
    }
}

TEST (TapeSaturation, LowRatesStayFinite)
{
    for (const auto rate : { 8000.0, 11025.0, 16000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        TapeSaturation tape;
        prepareTape (tape, rate);
        tape.hostPlaying = true;
        const auto input = TestSignals::sine (440.0, rate, (int) rate * 2, 0.5f);
        const auto output = SectionHarness::processInBlocks (tape, input, 512);
        ASSERT_TRUE (TestSignals::allFinite (output));
        EXPECT_NEAR (TestSignals::rmsDb (output, 0, (int) rate), TestSignals::rmsDb (input, 0, (int) rate), 6.0);
    }
}

TEST (TapeSaturation, MonoBlockKeepsTheRightPathsResult)
{
    // One channel: both paths read it and the right path writes last, so the result is
    // what a stereo stage gives on its right channel for the same signal.
    const auto stereoInput = TestSignals::whiteNoise (9600, 0.4f, 1, 5);
    juce::AudioBuffer<float> bothChannels (2, 9600);
    bothChannels.copyFrom (0, 0, stereoInput, 0, 0, 9600);
    bothChannels.copyFrom (1, 0, stereoInput, 0, 0, 9600);

    TapeSaturation mono, stereo;
    prepareTape (mono, 48000.0, 512, 1);
    prepareTape (stereo, 48000.0, 512, 2);
    mono.hostPlaying = stereo.hostPlaying = true;
    const auto monoOut = SectionHarness::processInBlocks (mono, stereoInput, 512);
    const auto stereoOut = SectionHarness::processInBlocks (stereo, bothChannels, 512);

    juce::AudioBuffer<float> rightOnly (1, 9600);
    rightOnly.copyFrom (0, 0, stereoOut, 1, 0, 9600);
    EXPECT_EQ (TestSignals::maxAbsDifference (monoOut, rightOnly, 0), 0.0f);
}

// The stereo pair runs its paths side by side in other forms than one path alone; its right
// channel keeps the bits of the one-channel stage on the same signal. The left channel
// carries another signal, so a mix-up of the lanes shows. Blocks shorter than a chunk and
// across its edges, silence (the denormal guard), subnormals and clipping bursts, with
// and without slew limiting.
TEST (TapeSaturation, StereoRightChannelKeepsTheMonoBits)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        float bias;
    };
    const Case cases[] = {
        { 48000.0, 512, 0.5f }, { 48000.0, 1, 0.5f },   { 44100.0, 3, 0.7f },
        { 96000.0, 129, 0.5f }, { 88200.0, 1000, 0.8f }, { 48000.0, 127, 0.65f },
    };
    constexpr int length = 12000;
    auto stereoInput = TestSignals::whiteNoise (length, 0.3f, 2, 77);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto offset = 211 * channel;
        stereoInput.applyGain (channel, 2000 + offset, 700, 0.0f);      // silence
        stereoInput.applyGain (channel, 4000 + offset, 300, 1.0e-38f);  // subnormals
        stereoInput.applyGain (channel, 6000 + offset, 90, 6.0f);       // clipping
        stereoInput.applyGain (channel, 9000 + offset, 5, 8.0f);
    }
    juce::AudioBuffer<float> rightInput (1, length);
    rightInput.copyFrom (0, 0, stereoInput, 1, 0, length);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize << ", bias " << c.bias);
        TapeSaturation mono, stereo;
        prepareTape (mono, c.sampleRate, c.blockSize, 1);
        prepareTape (stereo, c.sampleRate, c.blockSize, 2);
        mono.setBias (c.bias);
        stereo.setBias (c.bias);
        mono.hostPlaying = stereo.hostPlaying = true;
        const auto monoOut = SectionHarness::processInBlocks (mono, rightInput, c.blockSize);
        const auto stereoOut = SectionHarness::processInBlocks (stereo, stereoInput, c.blockSize);
        juce::AudioBuffer<float> rightOut (1, length);
        rightOut.copyFrom (0, 0, stereoOut, 1, 0, length);
        ASSERT_TRUE (TestSignals::allFinite (stereoOut));
        EXPECT_TRUE (bitIdentical (monoOut, rightOut));
    }
}

TEST (TapeSaturation, BlockSizesAgreeAndProcessDoesNotAllocate)
{
    const auto input = TestSignals::whiteNoise (9600, 0.7f, 2, 9);
    juce::AudioBuffer<float> reference;
    for (const auto blockSize : { 512, 17, 1 })
    {
        SCOPED_TRACE (blockSize);
        TapeSaturation tape;
        prepareTape (tape, 48000.0, blockSize);
        tape.setBias (0.7f);
        tape.hostPlaying = true;

        juce::AudioBuffer<float> output (input);
        {
            AllocationScope allocations;
            juce::dsp::AudioBlock<float> block (output);
            for (int start = 0; start < output.getNumSamples(); start += blockSize)
            {
                auto sub = block.getSubBlock ((size_t) start,
                                              (size_t) juce::jmin (blockSize, output.getNumSamples() - start));
                tape.process (juce::dsp::ProcessContextReplacing<float> (sub));
            }
            EXPECT_EQ (allocations.allocations(), 0);
        }
        if (reference.getNumSamples() == 0)
        {
            reference = output;
            continue;
        }
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT (TestSignals::maxAbsDifference (reference, output, channel), 1.0e-6f);
    }
}

namespace
{
// Level of the difference between two renders relative to the level of the first, in dB
// over all channels.
double differenceLevelDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& other)
{
    double signal = 0.0, error = 0.0;
    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const auto r = (double) reference.getSample (channel, i);
            const auto d = (double) other.getSample (channel, i) - r;
            signal += r * r;
            error += d * d;
        }
    return error > 0.0 ? 10.0 * std::log10 (error / signal) : -400.0;
}
} // namespace

// The stage's own log, sin and cos keep its output within -120 dB of the form with the C
// library's functions: at rest and driven into the clipper, with and without slew limiting,
// at the usual rates, mono and stereo, in block sizes that cross the stage's chunks.
TEST (TapeSaturation, OwnMathsStaysWithin120DbOfTheLibraryForm)
{
    struct Case
    {
        int channels;
        double sampleRate;
        float bias, driveDb;
        int blockSize;
    };
    // Drive as the distortion section gives it to the tape model: 15/24 of the dB setting.
    const Case cases[] = {
        { 2, 48000.0, 0.5f, 0.0f, 512 },    { 1, 48000.0, 0.5f, 0.0f, 17 },     { 2, 44100.0, 0.5f, 0.0f, 300 },
        { 2, 96000.0, 0.5f, 0.0f, 1000 },   { 2, 48000.0, 0.65f, 6.0f, 129 },   { 1, 44100.0, 0.8f, 12.0f, 127 },
        { 2, 96000.0, 0.8f, 15.0f, 4096 }, { 2, 44100.0, 0.5f, 15.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, " << c.sampleRate << " Hz, blocks of "
                                         << c.blockSize << ", bias " << c.bias << ", drive " << c.driveDb << " dB");
        const auto length = (int) c.sampleRate;
        const auto gain = juce::Decibels::decibelsToGain (c.driveDb);
        auto input = TestSignals::voiceLike (TestSignals::glideCurve (90.0, 700.0, length), c.sampleRate,
                                             0.5f * gain, c.channels);
        const auto breath = TestSignals::whiteNoise (length, 0.03f * gain, c.channels, 41);
        for (int channel = 0; channel < c.channels; ++channel)
        {
            input.addFrom (channel, 0, breath, channel, 0, length);
            input.applyGain (channel, length / 2, length / 8, 0.0f);
        }

        TapeSaturation own, library;
        for (auto* tape : { &own, &library })
        {
            prepareTape (*tape, c.sampleRate, c.blockSize, c.channels);
            tape->setBias (c.bias);
            tape->hostPlaying = true;
        }
        juce::AudioBuffer<float> ownOutput (input), libraryOutput (input);
        juce::dsp::AudioBlock<float> ownBlock (ownOutput), libraryBlock (libraryOutput);
        for (int start = 0; start < length; start += c.blockSize)
        {
            const auto size = (size_t) juce::jmin (c.blockSize, length - start);
            auto ownSub = ownBlock.getSubBlock ((size_t) start, size);
            auto librarySub = libraryBlock.getSubBlock ((size_t) start, size);
            own.process (juce::dsp::ProcessContextReplacing<float> (ownSub));
            library.processWithLibraryMaths (juce::dsp::ProcessContextReplacing<float> (librarySub));
        }
        ASSERT_TRUE (TestSignals::allFinite (ownOutput));
        const auto levelDb = differenceLevelDb (libraryOutput, ownOutput);
        std::printf ("%d channels, %.0f Hz, bias %.2f, drive %.0f dB: difference %.1f dB\n", c.channels,
                     c.sampleRate, (double) c.bias, (double) c.driveDb, levelDb);
        EXPECT_LT (levelDb, -120.0);
    }
}

namespace
{
// FNV-1a over the bits of every sample, channel after channel.
std::uint64_t fingerprint (const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const auto sample = buffer.getSample (channel, i);
            std::memcpy (&bits, &sample, sizeof (bits));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    return hash;
}
} // namespace

// The stage's output stays bit for bit what it was when the fingerprints were taken:
// mono and stereo, at rest and with slew limiting, quiet and clipping.
TEST (TapeSaturation, OutputKeepsItsRecordedBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        int channels;
        float bias, level;
        std::uint64_t expected;
    };
    const Case cases[] = {
        { 2, 0.5f, 0.3f, 5704273836462131526ull },
        { 1, 0.5f, 0.3f, 12940241236168607595ull },
        { 2, 0.75f, 0.3f, 9449868155212488470ull },
        { 2, 0.5f, 1.5f, 11147127594322857765ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, bias " << c.bias << ", level " << c.level);
        const auto input = TestSignals::whiteNoise (24000, c.level, c.channels, 21);
        TapeSaturation tape;
        prepareTape (tape, 48000.0, 512, c.channels);
        tape.setBias (c.bias);
        tape.hostPlaying = true;
        const auto output = SectionHarness::processInBlocks (tape, input, 512);
        EXPECT_EQ (fingerprint (output), c.expected);
    }
}

// The same fingerprints over a glide of a voice-like tone with a breath of noise on top,
// at other rates and in block sizes that do not divide the signal, with silence inside.
TEST (TapeSaturation, VoiceKeepsItsRecordedBitsAcrossRatesAndBlocks)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        int channels;
        double sampleRate;
        int blockSize;
        float bias, peak;
        std::uint64_t expected;
    };
    const Case cases[] = {
        { 2, 48000.0, 512, 0.5f, 0.4f, 10004099929220270898ull },
        { 1, 48000.0, 17, 0.5f, 0.4f, 7356801489730343579ull },
        { 2, 96000.0, 1000, 0.65f, 0.8f, 13059582049084279677ull },
        { 2, 44100.0, 300, 0.8f, 1.6f, 4810878940456241811ull },
        { 1, 192000.0, 4096, 0.5f, 0.2f, 957919818824334241ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, " << c.sampleRate << " Hz, blocks of "
                                         << c.blockSize << ", bias " << c.bias << ", peak " << c.peak);
        const auto length = (int) (c.sampleRate * 0.5);
        auto input = TestSignals::voiceLike (TestSignals::glideCurve (110.0, 440.0, length), c.sampleRate, c.peak,
                                             c.channels);
        const auto breath = TestSignals::whiteNoise (length, 0.02f * c.peak, c.channels, 33);
        for (int channel = 0; channel < c.channels; ++channel)
        {
            input.addFrom (channel, 0, breath, channel, 0, length);
            input.applyGain (channel, length / 3, length / 10, 0.0f);
        }
        TapeSaturation tape;
        prepareTape (tape, c.sampleRate, c.blockSize, c.channels);
        tape.setBias (c.bias);
        tape.hostPlaying = true;
        const auto output = SectionHarness::processInBlocks (tape, input, c.blockSize);
        EXPECT_EQ (fingerprint (output), c.expected);
    }
}

// The clipper's delay and its recovery: quiet stretches with short bursts past the clip
// threshold, at spacings of one, two and four samples, in blocks shorter than the spacing
// and across chunk edges, and a reset in the middle (the ring clears, the last output
// stays). Fingerprints of the whole output, as above.
TEST (TapeSaturation, ClipperBurstsKeepTheirRecordedBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        int channels;
        double sampleRate;
        int blockSize, resetAt;
        std::uint64_t expected;
    };
    const Case cases[] = {
        { 2, 48000.0, 512, -1, 1714786629337155506ull },   { 1, 44100.0, 100, 7000, 2941615184822221625ull },
        { 2, 96000.0, 1, -1, 10240971777987499127ull },    { 2, 192000.0, 3, 9001, 1428193313488610254ull },
        { 1, 192000.0, 1, -1, 5062587333389601720ull },    { 2, 88200.0, 129, 12345, 12323831670514236037ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, " << c.sampleRate << " Hz, blocks of "
                                         << c.blockSize << ", reset at " << c.resetAt);
        constexpr int length = 20000;
        auto input = TestSignals::whiteNoise (length, 0.3f, c.channels, 57);
        // Bursts of 1 to 300 samples at five times the level, the right channel's later.
        for (int channel = 0; channel < c.channels; ++channel)
            for (int start = 1500 + 37 * channel, burst = 1; start < length; start += 2100, burst = burst * 7 % 301)
                input.applyGain (channel, start, juce::jmin (burst, length - start), 5.0f);

        TapeSaturation tape;
        prepareTape (tape, c.sampleRate, c.blockSize, c.channels);
        tape.hostPlaying = true;
        juce::AudioBuffer<float> output (input);
        juce::dsp::AudioBlock<float> block (output);
        for (int start = 0; start < length; start += c.blockSize)
        {
            if (c.resetAt >= start && c.resetAt < start + c.blockSize)
                tape.reset();
            auto sub = block.getSubBlock ((size_t) start, (size_t) juce::jmin (c.blockSize, length - start));
            tape.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        ASSERT_TRUE (TestSignals::allFinite (output));
        EXPECT_EQ (fingerprint (output), c.expected);
    }
}
