#include "pitch/detect/LivePitchDetector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "tests/pitch/DetectorRun.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

// Both detectors' answers pinned to what they were before the tracker was made faster: a
// hash of every sample's answer, so any change of a period or of when it is reported shows.
namespace
{
// A tone whose fundamental fades out and back over its second and third harmonics, so
// the tracker's octave checks move it to the double period and back to a divisor.
juce::AudioBuffer<float> octaveMover (double rate, double seconds)
{
    const auto numSamples = (int) (seconds * rate);
    juce::AudioBuffer<float> signal (1, numSamples);
    const auto twoPi = 6.283185307179586;
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / rate;
        const auto f0 = 110.0 * std::pow (2.0, 0.25 * std::sin (twoPi * 0.3 * t));
        phase = std::fmod (phase + twoPi * f0 / rate, twoPi);
        const auto fundamental = 0.5 + 0.5 * std::cos (twoPi * 0.7 * t);
        const auto value = fundamental * std::sin (phase) + 0.8 * std::sin (2.0 * phase + 0.3)
                           + 0.4 * std::sin (3.0 * phase + 1.1);
        signal.setSample (0, i, (float) (0.25 * value));
    }
    return signal;
}

// A glide with a pause, so onsets, captures and releases are in it.
juce::AudioBuffer<float> glide (double rate, double seconds)
{
    const auto numSamples = (int) (seconds * rate);
    auto signal = TestSignals::voiceLike (TestSignals::glideCurve (150.0, 330.0, numSamples), rate, 0.5f);
    signal.clear (0, numSamples / 2, (int) (0.1 * rate));
    return signal;
}

enum class Detector
{
    live,
    offline,
    lookAhead // the built-in detector with the case's maxBlockSize
};

// A phrase with a rest long enough to return the detector to its first state, and a reset.
juce::AudioBuffer<float> phraseWithRest (double rate)
{
    return DetectorRun::join ({ glide (rate, 1.5), DetectorRun::silence ((int) (0.3 * rate)),
                                octaveMover (rate, 1.5) });
}

struct Answers
{
    std::uint64_t hash = 1469598103934665603ull;
    int reports = 0;
};

// Every sample's answer hashed; the detector's settings moved mid-render as the tuner's
// adapter would move them.
Answers hashAnswers (ZELaudio::PitchDetector& detector, TestDetectorSettings& settings,
                     const juce::AudioBuffer<float>& input, int resetAt = -1)
{
    Answers answers;
    auto& hash = answers.hash;
    const auto stretch = input.getNumSamples() / 4;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        if (i == stretch)
            settings.periodicityThreshold = 0.15f;
        if (i == 2 * stretch + 7)
        {
            settings.lowestNote = 40.0f;
            settings.referenceHz = 432.0f;
        }
        if (i == 3 * stretch + 3)
        {
            settings.highestNote = 70.0f;
            settings.silenceThreshold = 0.001f;
        }
        if (i == resetAt)
            detector.reset();
        const auto period = detector.processSample (input.getSample (0, i));
        const auto value = (std::uint32_t) (period ? *period : -1);
        answers.reports += period ? 1 : 0;
        for (int b = 0; b < 4; ++b)
        {
            hash ^= (value >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return answers;
}

std::shared_ptr<TestDetectorSettings> voiceRangeSettings()
{
    auto settings = std::make_shared<TestDetectorSettings>();
    settings->lowestNote = 36.0f;
    settings->highestNote = 84.0f;
    return settings;
}

std::unique_ptr<ZELaudio::PitchDetector> makeDetector (Detector which, std::shared_ptr<TestDetectorSettings> settings,
                                                       double rate, int maxBlockSize = 0)
{
    if (which == Detector::live)
        return std::make_unique<ZELaudio::LivePitchDetector> (settings, (float) rate);
    if (which == Detector::offline)
        return std::make_unique<ZELaudio::OfflinePitchDetector> (settings, (float) rate);
    return std::make_unique<ZELaudio::BuiltinPitchDetector> (settings, (float) rate, maxBlockSize);
}

std::uint64_t renderPeriods (Detector which, double rate, bool octaves)
{
    const auto input = octaves ? octaveMover (rate, 3.0) : glide (rate, 3.0);
    auto settings = voiceRangeSettings();
    auto detector = makeDetector (which, settings, rate);
    return hashAnswers (*detector, *settings, input).hash;
}
} // namespace

TEST (DetectorGolden, BothDetectorsKeepTheirAnswers)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        Detector detector;
        double rate;
        bool octaves;
        std::uint64_t hash;
    };
    const Case cases[] = {
        { Detector::live, 48000.0, false, 0x9384719261202b97ull },
        { Detector::live, 48000.0, true, 0x4213bee99c82d217ull },
        { Detector::live, 44100.0, true, 0x69b48aaaefb12fbcull },
        { Detector::live, 96000.0, true, 0x92c6dd2c66e6715aull },
        { Detector::offline, 48000.0, false, 0x9bbfa30937a092a6ull },
        { Detector::offline, 48000.0, true, 0xb99e0948476350f7ull },
        { Detector::offline, 44100.0, true, 0x9bec56257370fc90ull },
        { Detector::offline, 96000.0, true, 0x26b4c70d553d7aeeull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.detector == Detector::live ? "live, " : "offline, ") << c.rate
                                         << " Hz" << (c.octaves ? ", octave mover" : ", glide"));
        const auto hash = renderPeriods (c.detector, c.rate, c.octaves);
        EXPECT_EQ (hash, c.hash) << std::hex << hash;
    }
}

// The rates and look-aheads the table above leaves out (every decimation factor, the
// smallest history margins), over a phrase whose rest brings the detector back to its
// first state, with a reset near the end.
TEST (DetectorGolden, EveryRateAndLookAheadKeepsItsAnswers)
{
    if (! TestSignals::recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Case
    {
        const char* name;
        Detector detector;
        double rate;
        int maxBlockSize;
        std::uint64_t hash;
    };
    const Case cases[] = {
        { "live, 8 kHz", Detector::live, 8000.0, 0, 0xe590c356991c2ddull },
        { "live, 16 kHz", Detector::live, 16000.0, 0, 0xe37369df976e7407ull },
        { "live, 48 kHz", Detector::live, 48000.0, 0, 0x757bf194e3d1a578ull },
        { "live, 192 kHz", Detector::live, 192000.0, 0, 0xcd046cc6a1181006ull },
        { "look-ahead 1, 44.1 kHz", Detector::lookAhead, 44100.0, 1, 0xfc199678a1161836ull },
        { "look-ahead 64, 8 kHz", Detector::lookAhead, 8000.0, 64, 0x310ea4f7bd84ceddull },
        { "look-ahead 128, 22.05 kHz", Detector::lookAhead, 22050.0, 128, 0xdb438303292cb19aull },
        { "look-ahead 256, 48 kHz", Detector::lookAhead, 48000.0, 256, 0xbfedc6f17852a83full },
        { "look-ahead 512, 96 kHz", Detector::lookAhead, 96000.0, 512, 0xeea583fa2a94f8d5ull },
        { "look-ahead 1000, 192 kHz", Detector::lookAhead, 192000.0, 1000, 0x1fc7fab15f035464ull },
        { "offline, 8 kHz", Detector::offline, 8000.0, 0, 0x279ca2f0dcf4d93cull },
        { "offline, 48 kHz", Detector::offline, 48000.0, 0, 0x1eb1abed5d06f2f3ull },
        { "offline, 192 kHz", Detector::offline, 192000.0, 0, 0x2062134a949a9870ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = phraseWithRest (c.rate);
        auto settings = voiceRangeSettings();
        auto detector = makeDetector (c.detector, settings, c.rate, c.maxBlockSize);
        const auto answers = hashAnswers (*detector, *settings, input, input.getNumSamples() * 7 / 8);
        EXPECT_EQ (answers.hash, c.hash) << std::hex << "0x" << answers.hash;
        EXPECT_GT (answers.reports, input.getNumSamples() / 2); // the hash covers tracked stretches
    }
}
