/*
 * Checks the impulse responses built into the program, first as files and then as loaded by a
 * convolution slot. Each asset is decoded from memory with JUCE's WAV reader, and its format,
 * level, decay, stereo spread or frequency balance is measured on the decoded samples. The
 * acoustic limits are loose on purpose-built measures such as windowed level and correlation,
 * while sizes and frame counts are exact. The last test decodes the file a second time to compare
 * it with what the loader put into the slot.
 */
#include "dsp/convolution/ConvolutionSlot.h"
#include "dsp/convolution/ImpulseResponseAssets.h"
#include "dsp/convolution/ImpulseResponseLoader.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <complex>

namespace
{
struct Decoded
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};

// Reads straight from the asset's bytes without copying them, so they must outlive the call. The
// reader owns the stream, and the final true has the stream deleted if the format is not
// recognised. In that case the result is left untouched.
bool decode (const EmbeddedImpulse& asset, Decoded& result)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (asset.data, (size_t) asset.size, false), true));
    if (reader == nullptr)
        return false;
    result.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    return reader->read (&result.samples, 0, result.samples.getNumSamples(), 0, true, true);
}

// Level in dB of the response at a frequency (its own DFT at one bin).
double responseDb (const juce::AudioBuffer<float>& samples, double sampleRate, double frequencyHz)
{
    // Just channel 0 is measured, and the sum is not scaled by the length, so levels are
    // meaningful as differences within one response.
    std::complex<double> sum;
    for (int i = 0; i < samples.getNumSamples(); ++i)
        sum += (double) samples.getSample (0, i) * std::polar (1.0, -2.0 * M_PI * frequencyHz * i / sampleRate);
    // The small constant keeps the logarithm finite: a sum of exactly zero gives -240 dB.
    return 20.0 * std::log10 (std::abs (sum) + 1.0e-12);
}

// Normalised to the range -1 to 1, so the level of either signal does not matter. The stretch from
// start up to but not including end must hold some sound in both signals, or the division is 0/0.
double correlation (const float* a, const float* b, int start, int end)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = start; i < end; ++i)
    {
        ab += (double) a[i] * b[i];
        aa += (double) a[i] * a[i];
        bb += (double) b[i] * b[i];
    }
    return ab / std::sqrt (aa * bb);
}
} // namespace

TEST (ImpulseResponseAssets, EveryAssetDecodesInItsFormat)
{
    struct Case
    {
        int index;
        const char* name;
        int size, channels;
        double rate;
        int bits, frames;
    };
    std::vector<Case> cases;
    // The overall index counts the reverbs first and the cabinets after them, from 9 on.
    for (int type = 0; type < ImpulseResponseAssets::numReverbImpulses; ++type)
        cases.push_back ({ type, "reverb", 40566, 2, 44100.0, 24, 6646 });
    cases.push_back ({ 9, "cabinet 1", 16618, 1, 44100.0, 24, 5514 });
    // Sizes are whole files in bytes: 65536 mono frames of 3 bytes are 196608, and a 44-byte
    // header makes 196652. The 16-bit cabinet below adds up the same way: 45101 * 2 + 44 = 90246.
    cases.push_back ({ 10, "cabinet 2", 196652, 1, 48000.0, 24, 65536 });
    cases.push_back ({ 11, "cabinet 3", 90246, 1, 44100.0, 16, 45101 });
    // Fails when an asset is added without a row here, so the loop below cannot quietly skip one.
    ASSERT_EQ ((int) cases.size(), ImpulseResponseAssets::numAssets());

    for (const auto& c : cases)
    {
        const auto asset = ImpulseResponseAssets::asset (c.index);
        SCOPED_TRACE (asset.name);
        ASSERT_NE (asset.data, nullptr);
        EXPECT_EQ (asset.size, c.size);

        Decoded decoded;
        ASSERT_TRUE (decode (asset, decoded));
        EXPECT_EQ (decoded.samples.getNumChannels(), c.channels);
        EXPECT_EQ (decoded.sampleRate, c.rate);
        EXPECT_EQ (decoded.bitsPerSample, c.bits);
        EXPECT_EQ (decoded.samples.getNumSamples(), c.frames);

        const auto peak = decoded.samples.getMagnitude (0, decoded.samples.getNumSamples());
        EXPECT_GE (peak, 0.15f);
        EXPECT_LE (peak, 0.98f);
    }

    // Indexes just outside either range give an asset with null data, which callers can test for.
    EXPECT_EQ (ImpulseResponseAssets::reverbImpulse (9).data, nullptr);
    EXPECT_EQ (ImpulseResponseAssets::cabinet (-1).data, nullptr);
}

TEST (ImpulseResponseAssets, ReverbResponsesSoundLikeRooms)
{
    std::vector<juce::AudioBuffer<float>> seen;
    float decayDb[ImpulseResponseAssets::numReverbImpulses] = {};
    for (int type = 0; type < ImpulseResponseAssets::numReverbImpulses; ++type)
    {
        const auto asset = ImpulseResponseAssets::reverbImpulse (type);
        SCOPED_TRACE (asset.name);
        Decoded decoded;
        ASSERT_TRUE (decode (asset, decoded));
        const auto& samples = decoded.samples;
        const auto end = samples.getNumSamples();

        // A decaying tail (a small room dies faster than a cathedral), different in the
        // two ears, and a response of its own.
        for (int c = 0; c < 2; ++c)
        {
            auto loudest = -200.0f;
            // Windows of 882 samples, 20 ms at 44.1 kHz, advance by half their length, so a burst
            // that is split by one window lies nearer the middle of the next.
            for (int start = 0; start + 882 <= end; start += 441)
                loudest = std::max (loudest, TestSignals::rmsDb (samples, c, start, 882));
            // Loudest window less the last one. The second ear overwrites the first, so the
            // comparison after the loop uses channel 1.
            decayDb[type] = loudest - TestSignals::rmsDb (samples, c, end - 882, 882);
            EXPECT_GT (decayDb[type], 1.5f);
        }
        // The first 1000 samples, about 23 ms, are left out so that the later tail is what gets
        // compared. Taking the absolute value also rejects a channel that is mostly the other one
        // inverted.
        EXPECT_LT (std::abs (correlation (samples.getReadPointer (0), samples.getReadPointer (1), 1000, end)), 0.5);
        // Comparing with the responses seen so far covers every pair once by the end of the outer
        // loop.
        for (const auto& other : seen)
            EXPECT_GT (TestSignals::maxAbsDifference (samples, other, 0), 0.01f);
        seen.push_back (samples);
    }
    EXPECT_GT (decayDb[0], decayDb[6] + 6.0f); // "Room" and "Cathedral"
}

TEST (ImpulseResponseAssets, CabinetResponsesAreBandLimited)
{
    for (int model = 0; model < ImpulseResponseAssets::numCabinets; ++model)
    {
        const auto asset = ImpulseResponseAssets::cabinet (model);
        SCOPED_TRACE (asset.name);
        Decoded decoded;
        ASSERT_TRUE (decode (asset, decoded));

        const auto mid = responseDb (decoded.samples, decoded.sampleRate, 1000.0);
        // Both limits are relative to the level at 1 kHz, so the overall gain of a cabinet file
        // does not affect them.
        EXPECT_LT (responseDb (decoded.samples, decoded.sampleRate, 40.0), mid - 6.0);
        EXPECT_LT (responseDb (decoded.samples, decoded.sampleRate, 12000.0), mid - 20.0);
        // Minimum phase: the energy comes first.
        EXPECT_LT (TestSignals::firstSampleAbove (decoded.samples, 0, 0.1f).value_or (1000), 16);
    }
}

TEST (ImpulseResponseAssets, EveryReverbLoadsIntoASlot)
{
    struct Case
    {
        double rate;
        int length;
    };
    for (const auto& c : { Case{ 44100.0, 4410 }, Case{ 48000.0, 4800 } })
        for (int type = 0; type < ImpulseResponseAssets::numReverbImpulses; ++type)
        {
            const auto asset = ImpulseResponseAssets::reverbImpulse (type);
            SCOPED_TRACE (std::string (asset.name) + " at " + std::to_string ((int) c.rate));
            ConvolutionSlot slot;
            // The slot's rate has to be set before loading, because the expected length follows
            // from it: 0.1 s is 4410 samples at 44.1 kHz and 4800 at 48 kHz.
            slot.sampleRate = c.rate;
            ZELaudio::loadImpulseResponse (slot, asset.data, asset.size, 0.1f, 0.025f);
            ASSERT_TRUE (slot.loaded);
            EXPECT_EQ (slot.impulseChannels, 2);
            EXPECT_EQ (slot.impulse.getLength(), c.length);

            // The limited response starts where the file's sound starts (the church file
            // opens with five near-silent frames).
            Decoded decoded;
            ASSERT_TRUE (decode (asset, decoded));
            // The earlier of the two channels decides, with one offset for both. The threshold of
            // 1e-5 is -100 dB, and a channel that stays below it counts as starting at 0.
            const auto onset = std::min (TestSignals::firstSampleAbove (decoded.samples, 0, 1.0e-5f).value_or (0),
                                         TestSignals::firstSampleAbove (decoded.samples, 1, 1.0e-5f).value_or (0));
            EXPECT_EQ (onset, type == 7 ? 5 : 0);
            // At the file's own rate the samples have to arrive bit for bit, shifted by the onset
            // and not rescaled. At 48 kHz the samples differ by design of the rate change, so just
            // length and channels are checked there.
            if (c.rate == 44100.0)
            {
                for (int i = 0; i < 1000; ++i)
                    ASSERT_EQ (slot.impulse.getChannel (0)[i], decoded.samples.getSample (0, onset + i));
            }
        }
}
