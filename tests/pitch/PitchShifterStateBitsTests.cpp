#include "pitch/shift/PitchShifter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

// The shifter's reported pitches and output pinned to the bits they had before its analysis
// bookkeeping and grain scheduling were made cheaper, and a copied shifter checked against
// the one it was copied from, sample by sample.
namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool reshapedBitsPinned = false;
#else
constexpr bool reshapedBitsPinned = true;
#endif

constexpr double twoPi = 6.283185307179586;

struct Case
{
    float sampleRate;
    int lookAhead;
    float formantShift;
    float preservation;
};

// One sample of a voice that drifts, jumps an octave, drops to noise and to exact silence
// longer than both rings, and the pitch wanted of it: a slow swing around a note with a
// tremble, a leap now and then, and stretches with no wanted pitch.
struct Voice
{
    explicit Voice (double rate) : rate (rate), longestPeriod ((int) std::lround (rate / 62.5)) {}

    void next (int i, float& x, std::optional<int>& period, std::optional<float>& wanted)
    {
        const auto t = (double) i / rate;
        noise = noise * 1664525u + 1013904223u;
        const auto random = (double) (noise >> 8) / 16777216.0;
        const auto stretch = (int) (t * 48000.0) / 1000; // stretches of about 1000 samples at 48 kHz
        auto frequency = 150.0 + 50.0 * std::sin (twoPi * 0.5 * t);
        if (stretch % 13 == 7)
            frequency *= 2.0;
        const auto silent = stretch >= 17 && stretch < 25;
        const auto noisy = stretch == 9 || stretch == 10 || stretch == 33;
        phase += twoPi * frequency / rate;
        auto value = 0.0;
        for (int h = 1; h <= 6; ++h)
            value += std::sin ((double) h * phase + 0.2 * h) / (double) h;
        period.reset();
        if (silent)
            x = 0.0f;
        else if (noisy)
            x = (float) (0.05 * (random - 0.5));
        else
        {
            x = (float) (0.25 * value);
            period = std::max (2, std::min (longestPeriod, (int) std::lround (rate / frequency)));
        }

        wanted = (float) (52.0 + 1.5 * std::sin (twoPi * 0.9 * t) + 0.3 * std::sin (twoPi * 6.0 * t));
        if (stretch % 5 == 3)
            *wanted += 7.0f;
        if (stretch % 11 == 4)
            wanted.reset();
    }

    double rate;
    int longestPeriod;
    std::uint32_t noise = 777u;
    double phase = 0.0;
};

ZELaudio::PitchShifter makeShifter (const Case& c)
{
    return ZELaudio::PitchShifter (c.sampleRate, (int) std::lround (c.sampleRate / 62.5), c.lookAhead, 36.0f, 440.0f);
}

// Channel 0 the output, channel 1 the reported pitch (a marker where none is reported).
juce::AudioBuffer<float> render (const Case& c, int numSamples)
{
    auto shifter = makeShifter (c);
    Voice voice (c.sampleRate);
    juce::AudioBuffer<float> result (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        float x = 0.0f;
        std::optional<int> period;
        std::optional<float> wanted;
        voice.next (i, x, period, wanted);
        float pitch = -1000.0f;
        if (! shifter.analyzeSample (x, period, c.formantShift, pitch))
            pitch = -1000.0f;
        result.setSample (1, i, pitch);
        result.setSample (0, i, shifter.synthesizeSample (wanted, c.formantShift, c.preservation));
    }
    return result;
}

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

TEST (PitchShifterStateBits, ReportedPitchesAndOutputKeepTheirBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Pinned
    {
        Case how;
        std::uint64_t hash;
    };
    const Pinned cases[] = {
        { { 48000.0f, 0, 0.0f, 1.0f }, 0x78f97c42b7f43a2cull },
        { { 44100.0f, 300, 0.0f, 1.0f }, 0x1afa4e0ba4ff6265ull },
        { { 96000.0f, 0, 0.0f, 1.0f }, 0x7d8172f4a43dd4d6ull },
        { { 48000.0f, 0, 3.0f, 1.0f }, 0x1bbbb44803c13d9bull },
        { { 48000.0f, 50, -2.0f, 0.4f }, 0x3bac456d496babdaull },
    };
    for (const auto& c : cases)
    {
        const auto reshaped = c.how.formantShift != 0.0f || c.how.preservation != 1.0f;
        if (reshaped && ! reshapedBitsPinned)
            continue;
        SCOPED_TRACE (testing::Message() << c.how.sampleRate << " Hz, look-ahead " << c.how.lookAhead << ", formant "
                                         << c.how.formantShift << ", preservation " << c.how.preservation);
        const auto numSamples = (int) (c.how.sampleRate * 40000.0f / 48000.0f);
        EXPECT_EQ (TestSignals::bitHash (render (c.how, numSamples)), c.hash);
    }
}

// A shifter that takes over another's state mid-stream goes on exactly as the original:
// inside a voice, right after an octave jump, in noise (with and without a formant shift,
// so with the grain stream open or fading out), and deep in silence.
TEST (PitchShifterStateBits, CopiedStateContinuesBitForBit)
{
    const Case cases[] = {
        { 48000.0f, 0, 0.0f, 1.0f },
        { 48000.0f, 0, 3.0f, 1.0f },
        { 44100.0f, 120, 0.0f, 0.5f },
    };
    const int copyPoints[] = { 3210, 7015, 9040, 9500, 11000, 20000, 25030, 33100 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, formant " << c.formantShift);
        auto original = makeShifter (c);
        auto copy = makeShifter (c);
        Voice voice (c.sampleRate);
        int mismatches = 0, firstMismatch = -1, nextCopy = 0;
        bool copied = false;
        for (int i = 0; i < 36000; ++i)
        {
            if (nextCopy < (int) std::size (copyPoints) && i == copyPoints[nextCopy])
            {
                copy.copyStateFrom (original);
                copied = true;
                ++nextCopy;
            }
            float x = 0.0f;
            std::optional<int> period;
            std::optional<float> wanted;
            voice.next (i, x, period, wanted);
            float pitchA = -1000.0f, pitchB = -1000.0f;
            const auto voicedA = original.analyzeSample (x, period, c.formantShift, pitchA);
            const auto outA = original.synthesizeSample (wanted, c.formantShift, c.preservation);
            // Before the first copy the copy hears something else altogether.
            const auto voicedB = copy.analyzeSample (copied ? x : 0.5f * x, copied ? period : std::nullopt,
                                                     c.formantShift, pitchB);
            const auto outB = copy.synthesizeSample (copied ? wanted : std::nullopt, c.formantShift, c.preservation);
            if (copied
                && (voicedA != voicedB || bitsOf (outA) != bitsOf (outB) || (voicedA && bitsOf (pitchA) != bitsOf (pitchB))))
            {
                if (firstMismatch < 0)
                    firstMismatch = i;
                ++mismatches;
            }
        }
        EXPECT_EQ (mismatches, 0) << "first at sample " << firstMismatch;
    }
}
