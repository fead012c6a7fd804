/*
 * Renders one synthetic take through freshly configured processors and reduces the result to a
 * single 64-bit hash per case. The take is built first, then cut into blocks; each block is
 * processed in place, hashed, and followed by the next with the processor's state carried over.
 * The hash therefore depends on the signal, the block lengths and the settings together, and a
 * change to any of them calls for new recorded values.
 */
#include "dsp/dynamics/DeEsser.h"
#include "dsp/dynamics/ZELCompressor.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// The compressor's and the de-esser's output pinned to what they gave before their loops
// were made faster: a hash of every output bit, over blocks of changing length (so the
// four-sample groups and their leftovers both show), a silent stretch and a loud one.
namespace
{
constexpr double rate = 48000.0;
// Passed to prepare as the largest block, so no entry of blockLengths may exceed it.
constexpr int maximumBlock = 512;
// 509, 3, 130, 1 and 511 are not multiples of four and leave remainders of 1, 3, 2, 1 and 3, so
// every possible leftover occurs.
constexpr int blockLengths[] = { 512, 509, 3, 256, 130, 1, 511 };

// A voice-like tone under syllable envelopes with noise bursts, a silence and a loud stretch;
// the right channel is the left one scaled and half a millisecond late.
juce::AudioBuffer<float> take (int numChannels)
{
    const auto numSamples = (int) (1.5 * rate);
    const auto voice = TestSignals::voiceLikeSteady (196.0, rate, numSamples, 0.4f);
    const auto noise = TestSignals::whiteNoise (numSamples, 0.3f, 1, 5);
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / rate;
        // A raised cosine three times a second: 0 at t = 0, 1 at t = 1/6 s, 0 again at 1/3 s.
        const auto syllable = (float) (0.5 - 0.5 * std::cos (6.283185307179586 * 3.0 * t));
        // Noise in the first 60 ms of every 400 ms. It is added after the envelope, so at t = 0 it
        // sounds alone while the voice is still at 0.
        const auto hiss = std::fmod (t, 0.4) < 0.06 ? noise.getSample (0, i) : 0.0f;
        auto value = syllable * voice.getSample (0, i) + hiss;
        // This clears voice and noise alike, so the processors meet true zeros and have to recover
        // from them.
        if (t > 0.6 && t < 0.7)
            value = 0.0f;
        if (t > 1.1)
            value *= 2.5f;
        signal.setSample (0, i, value);
    }
    // 24 samples are 0.5 ms at 48 kHz. The first 24 samples of the later channels repeat sample 0
    // of the left one, as the index is held at 0.
    for (int channel = 1; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (channel, i, 0.8f * signal.getSample (0, std::max (0, i - 24)));
    return signal;
}

// Hashes the bits and not the values, so even 0.0 and -0.0 differ. The bytes are taken by
// shifting, lowest first, which makes the result independent of the machine's byte order. Samples
// go in channel by channel within a block, so the block lengths also shape the hash.
void hashBits (std::uint64_t& hash, const juce::AudioBuffer<float>& buffer, int start, int n)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = start; i < start + n; ++i)
        {
            std::uint32_t bits;
            const auto value = buffer.getSample (channel, i);
            std::memcpy (&bits, &value, sizeof (bits));
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
}

// Runs process over the take in blocks of the lengths above and hashes the output.
template <typename Process>
std::uint64_t render (int numChannels, Process&& process)
{
    auto signal = take (numChannels);
    std::uint64_t hash = 1469598103934665603ull;
    int start = 0;
    for (int k = 0; start < signal.getNumSamples(); ++k)
    {
        // The seven lengths add up to 1922 samples. After 37 rounds 886 of the 72000 samples
        // remain: one block of 512, then 374 in place of 509.
        const auto n = std::min (blockLengths[k % std::size (blockLengths)], signal.getNumSamples() - start);
        // process has to leave its result in signal over this same range, because the hash reads
        // it from there.
        process (signal, start, n);
        hashBits (hash, signal, start, n);
        start += n;
    }
    return hash;
}

// All settings are made before prepare. Without toneAndMix the tone and the mix keep the
// compressor's own defaults.
std::uint64_t renderCompressor (int style, int timeMode, bool toneAndMix, int numChannels)
{
    ZELCompressor compressor;
    compressor.setStyle (style);
    compressor.setThreshold (-26.0f);
    compressor.setRange (-18.0f);
    compressor.setTimeConstantMode (timeMode);
    compressor.autoMakeup = true;
    if (toneAndMix)
    {
        compressor.setTone (-1.5f);
        compressor.setMix (0.6f);
    }
    compressor.prepare ({ rate, (juce::uint32) maximumBlock, (juce::uint32) numChannels });
    return render (numChannels, [&] (juce::AudioBuffer<float>& signal, int start, int n) {
        auto block = juce::dsp::AudioBlock<float> (signal).getSubBlock ((size_t) start, (size_t) n);
        compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}

std::uint64_t renderDeEsser (bool separateKey, int numChannels)
{
    DeEsser deEsser;
    deEsser.setThreshold (-34.0f);
    deEsser.setRange (-12.0f);
    deEsser.setCrossoverFrequency (4500.0f);
    deEsser.prepare ({ rate, (juce::uint32) maximumBlock, (juce::uint32) numChannels });
    // A take of its own for the key: render overwrites its signal block by block, while the key
    // must stay unprocessed.
    const auto keySignal = take (numChannels);
    juce::AudioBuffer<float> block (numChannels, maximumBlock), key (numChannels, maximumBlock);
    return render (numChannels, [&] (juce::AudioBuffer<float>& signal, int start, int n) {
        // process is given no separate length, so the buffers themselves must be n samples long.
        // The last argument lets them shrink within the memory they got for maximumBlock.
        block.setSize (numChannels, n, false, false, true);
        key.setSize (numChannels, n, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            block.copyFrom (channel, 0, signal, channel, start, n);
            key.copyFrom (channel, 0, keySignal, channel, start, n);
            // The separate key is about 3.1 dB quieter than the signal, so a de-esser that ignored
            // it would give the hash of the own-key case.
            key.applyGain (channel, 0, n, 0.7f);
        }
        deEsser.process (block, separateKey ? key : block);
        for (int channel = 0; channel < numChannels; ++channel)
            signal.copyFrom (channel, start, block, channel, 0, n);
    });
}
} // namespace

TEST (DynamicsGolden, CompressorKeepsItsOutputBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        int style, timeMode;
        bool toneAndMix;
        int channels;
        std::uint64_t hash;
    };
    // Each style runs once in mono and once in stereo with plain settings; the last two cases add
    // tone and mix. Not every combination of style and time mode is pinned.
    const Case cases[] = {
        { 0, ZELCompressor::slowTimeConstants, false, 1, 0x6d271f99d1484746ull },
        { 1, ZELCompressor::slowTimeConstants, false, 1, 0x434153a5a52feb36ull },
        { 2, ZELCompressor::slowTimeConstants, false, 1, 0xe31e712c6cb2c499ull },
        { 3, ZELCompressor::slowTimeConstants, false, 1, 0xdc3733c08c066698ull },
        { 0, ZELCompressor::fastTimeConstants, false, 2, 0xa7baf6b0f0ae3c45ull },
        { 1, ZELCompressor::automaticTimeConstants, false, 2, 0xddd5b74bfc3b48c0ull },
        { 2, ZELCompressor::fastTimeConstants, false, 2, 0xd40ffccf4f4b62d6ull },
        { 3, ZELCompressor::automaticTimeConstants, false, 2, 0x12c34ff0a958309ull },
        { 0, ZELCompressor::automaticTimeConstants, true, 2, 0x3b395493002df613ull },
        { 2, ZELCompressor::slowTimeConstants, true, 1, 0x4ca76046f6b45f73ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "style " << c.style << ", time mode " << c.timeMode
                                         << (c.toneAndMix ? ", tone and mix" : "") << ", " << c.channels
                                         << " channels");
        const auto hash = renderCompressor (c.style, c.timeMode, c.toneAndMix, c.channels);
        EXPECT_EQ (hash, c.hash) << std::hex << "0x" << hash;
    }
}

TEST (DynamicsGolden, DeEsserKeepsItsOutputBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        bool separateKey;
        int channels;
        std::uint64_t hash;
    };
    const Case cases[] = {
        { false, 1, 0xe81d99a3ea032cb7ull },
        { false, 2, 0xaa4adf6ce820aeccull },
        { true, 1, 0x3bda8d9602e46e58ull },
        { true, 2, 0xc1008f291bc24114ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.separateKey ? "separate key, " : "own key, ") << c.channels
                                         << " channels");
        const auto hash = renderDeEsser (c.separateKey, c.channels);
        EXPECT_EQ (hash, c.hash) << std::hex << "0x" << hash;
    }
}
