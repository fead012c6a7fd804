#include "tests/pitch/ErraticShifterRender.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// The shifter's output pinned to the bits it had before its per-sample and per-grain work
// was made cheaper, on renders that reach the rarely taken paths: leaps of the wanted
// pitch far beyond a semitone between samples, pitches past both ends of what can be
// placed, octave jumps and gaps of the detected period, a look-ahead, reshaped grains.
// The formant cases hang on how the library maths is built; the sanitized builds skip them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool reshapedBitsPinned = false;
#else
constexpr bool reshapedBitsPinned = true;
#endif

TEST (PitchShifterBits, ErraticSettingsKeepTheirBits)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Pinned
    {
        ErraticShifterRender::Case how;
        std::uint64_t hash;
    };
    const Pinned cases[] = {
        { { 48000.0f, 0, 0.0f, 1.0f, 0 }, 0xf2f77001e7cb9019ull },
        { { 48000.0f, 0, 0.0f, 0.0f, 1 }, 0x75ae9942db6a1e81ull },
        { { 48000.0f, 0, 3.0f, 0.5f, 0 }, 0x6cf3b9a6b385ed54ull },
        { { 48000.0f, 0, -5.0f, 1.0f, 1 }, 0x45c44ebe56982817ull },
        { { 44100.0f, 0, 0.0f, 0.3f, 2 }, 0xc84f457ac4929ce1ull },
        { { 44100.0f, 0, 4.0f, 1.0f, 2 }, 0x5b0c43dabaef7d3full },
        { { 96000.0f, 0, 0.0f, 1.0f, 1 }, 0x6ef34f5bb4b5594aull },
        { { 48000.0f, 700, 2.0f, 0.0f, 0 }, 0xd5121c8d277d027bull },
        { { 48000.0f, 37, 0.0f, 1.0f, 2 }, 0xf813b89d52577841ull },
    };
    for (const auto& c : cases)
    {
        const auto reshaped = c.how.formantShift != 0.0f || c.how.preservation != 1.0f;
        if (reshaped && ! reshapedBitsPinned)
            continue;
        SCOPED_TRACE (testing::Message() << c.how.sampleRate << " Hz, look-ahead " << c.how.lookAhead << ", formant "
                                         << c.how.formantShift << ", preservation " << c.how.preservation
                                         << ", pattern " << c.how.pitchPattern);
        EXPECT_EQ (TestSignals::bitHash (ErraticShifterRender::render (c.how, 60000)), c.hash);
    }
}
