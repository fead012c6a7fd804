#include "pitch/detect/LivePitchDetector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "tests/pitch/DetectorRun.h"
#include "tests/pitch/offline/OfflineTestSettings.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ExpectThrown.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ZELaudio::OfflinePitchDetector;
using ZELaudio::PeriodCandidate;

// Reaches the candidate choice directly, so a test can ask it about chosen lags at a
// chosen moment of the input.
class CandidateProbe : public OfflinePitchDetector
{
public:
    using OfflinePitchDetector::OfflinePitchDetector;
    using OfflinePitchDetector::selectPeriod;
};

std::vector<PeriodCandidate> candidatesAt (std::initializer_list<int> lags)
{
    std::vector<PeriodCandidate> result;
    for (const auto lag : lags)
        result.push_back ({ 0, 0, 0, lag });
    return result;
}

// Settings under which the detector's own search never runs (the shortest searched
// period lies above the longest), so only the probe asks for candidates.
std::shared_ptr<TestDetectorSettings> probeSettings()
{
    auto settings = std::make_shared<TestDetectorSettings>();
    settings->lowestNote = 90.0f;
    settings->highestNote = 30.0f;
    return settings;
}

// A steady tone of the given harmonic amplitudes (harmonic 1 first).
juce::AudioBuffer<float> harmonicTone (double f0, const std::vector<double>& amplitudes, double sampleRate,
                                       int numSamples)
{
    juce::AudioBuffer<float> buffer (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * f0 * i / sampleRate;
        double value = 0.0;
        for (size_t h = 0; h < amplitudes.size(); ++h)
            value += amplitudes[h] * std::sin ((double) (h + 1) * phase);
        buffer.setSample (0, i, (float) (0.2 * value));
    }
    return buffer;
}

void feed (OfflinePitchDetector& detector, const juce::AudioBuffer<float>& input, int start = 0, int count = -1)
{
    const auto end = count < 0 ? input.getNumSamples() : start + count;
    for (int i = start; i < end; ++i)
        detector.processSample (input.getSample (0, i));
}
} // namespace

// The look-ahead and the transform follow the rate. A tone's first answer comes the
// latency later than the live detector's (a few decimated samples more at most, while
// the onset is still at the edge of the spectral window).
TEST (OfflinePitchDetector, LatencyAndTransformFollowTheRate)
{
    struct Case
    {
        const char* name;
        float sampleRate;
        int latency, transformSize, maximumPeriod;
    };
    const Case cases[] = {
        { "8 kHz", 8000.0f, 256, 512, 192 },          { "22.05 kHz", 22050.0f, 512, 1024, 384 },
        { "44.1 kHz", 44100.0f, 1024, 2048, 768 },    { "48 kHz", 48000.0f, 1024, 2048, 768 },
        { "48.001 kHz", 48001.0f, 2048, 4096, 1536 }, { "96 kHz", 96000.0f, 2048, 4096, 1536 },
        { "192 kHz", 192000.0f, 4096, 8192, 3072 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = std::make_shared<TestDetectorSettings>();
        OfflinePitchDetector detector (settings, c.sampleRate);
        EXPECT_EQ (detector.getLatencySamples(), c.latency);
        EXPECT_EQ (detector.getTransformSize(), c.transformSize);
        EXPECT_EQ (detector.getMaximumPeriod(), c.maximumPeriod);

        const auto input =
            DetectorRun::join ({ DetectorRun::silence ((int) (0.05f * c.sampleRate)),
                                 TestSignals::voiceLikeSteady (220.0, c.sampleRate, (int) (0.3f * c.sampleRate)) });
        ZELaudio::LivePitchDetector live (settings, c.sampleRate);
        const auto offlineFirst = DetectorRun::firstReport (DetectorRun::run (detector, input));
        const auto liveFirst = DetectorRun::firstReport (DetectorRun::run (live, input));
        ASSERT_TRUE (offlineFirst && liveFirst);
        EXPECT_GE (*offlineFirst - *liveFirst, c.latency);
        EXPECT_LE (*offlineFirst - *liveFirst, c.latency + 4 * (c.maximumPeriod / 96));
    }
}

// Steady voice-like tones are reported within a sample of the period the test's
// estimator measures, with no gap once reported.
TEST (OfflinePitchDetector, ReportsSteadyTones)
{
    struct Case
    {
        const char* name;
        double frequencyHz, sampleRate;
    };
    const Case cases[] = {
        { "82 Hz at 44.1 kHz", 82.0, 44100.0 }, { "196 Hz at 48 kHz", 196.0, 48000.0 },
        { "440 Hz at 48 kHz", 440.0, 48000.0 }, { "700 Hz at 48 kHz", 700.0, 48000.0 },
        { "261 Hz at 96 kHz", 261.0, 96000.0 }, { "130 Hz at 22.05 kHz", 130.0, 22050.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OfflinePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) c.sampleRate);
        const auto input = TestSignals::voiceLikeSteady (c.frequencyHz, c.sampleRate, (int) c.sampleRate);
        const auto periods = DetectorRun::run (detector, input);
        const auto hz = TestSignals::estimatePitchHz (input.getReadPointer (0, 4096), 8192, c.sampleRate, 55.0);
        ASSERT_TRUE (hz.has_value());
        const auto expected = c.sampleRate / *hz;

        const auto first = DetectorRun::firstReport (periods);
        ASSERT_TRUE (first.has_value());
        for (auto i = (size_t) *first; i < periods.size(); ++i)
        {
            ASSERT_TRUE (periods[i].has_value()) << "gap at " << i;
            ASSERT_NEAR (*periods[i], expected, 1.0) << "at " << i;
        }
    }
}

// Candidates an octave apart: the one whose lag the cleaned spectrum shows more strongly
// wins, and the answer is the spectrum's peak position near it, not the coarse lag. A
// tone with audible odd harmonics keeps its long period; one whose odd harmonics are
// nearly gone reads as its octave. A threshold no candidate reaches gives no period.
TEST (OfflinePitchDetector, ResolvesOctaveCandidatesBySpectrum)
{
    constexpr double sampleRate = 48000.0;
    constexpr int period = 434; // between the coarse lags 432 and 440
    const auto f0 = sampleRate / period;

    struct Case
    {
        const char* name;
        std::vector<double> harmonics;
        float threshold;
        std::optional<int> expected;
    };
    const Case cases[] = {
        { "odd harmonics present", { 0.2, 1.0, 0.2, 0.3, 0.2, 0.1 }, 0.0f, period },
        { "voice-like harmonics", { 1.0, 0.5, 0.33, 0.25, 0.2, 0.17, 0.14, 0.12 }, 0.0f, period },
        { "odd harmonics nearly gone", { 0.01, 1.0, 0.01, 0.5, 0.01, 0.3 }, 0.0f, period / 2 },
        { "threshold out of reach", { 0.2, 1.0, 0.2, 0.3, 0.2, 0.1 }, 1.0e6f, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = probeSettings();
        settings->spectralPeakThreshold = c.threshold;
        CandidateProbe detector (settings, (float) sampleRate);
        feed (detector, harmonicTone (f0, c.harmonics, sampleRate, 8192));

        const auto answer = detector.selectPeriod (candidatesAt ({ 216, 432 }));
        ASSERT_EQ (answer.has_value(), c.expected.has_value());
        if (c.expected)
        {
            EXPECT_NEAR (*answer, *c.expected, 1);
        }
    }

    // Through the whole detector, the tone with odd harmonics is reported at its period.
    OfflinePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
    const auto periods = DetectorRun::run (detector, harmonicTone (f0, cases[0].harmonics, sampleRate, 24000));
    const auto first = DetectorRun::firstReport (periods);
    ASSERT_TRUE (first.has_value());
    for (auto i = (size_t) *first; i < periods.size(); ++i)
    {
        ASSERT_NEAR (periods[i].value_or (0), period, 1) << "at " << i;
    }
}

// A spectrum serves every search for 30 decimated samples: one taken from a silent
// window (no period) keeps answering no period while the voice enters the window, until
// 30 x F input samples have passed.
TEST (OfflinePitchDetector, ReusesItsSpectrumForThirtyDecimatedSamples)
{
    struct Case
    {
        const char* name;
        float sampleRate;
        int holdSamples;
    };
    const Case cases[] = { { "44.1 kHz", 44100.0f, 240 }, { "48 kHz", 48000.0f, 240 }, { "96 kHz", 96000.0f, 480 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CandidateProbe detector (probeSettings(), c.sampleRate);
        const auto latency = detector.getLatencySamples();
        const auto silent = 3 * detector.getTransformSize();
        const auto input = DetectorRun::join (
            { DetectorRun::silence (silent), TestSignals::voiceLikeSteady (220.0, c.sampleRate, 4 * latency) });
        const auto candidates =
            candidatesAt ({ 16 * (int) (c.sampleRate / 8000.0f), 64 * (int) (c.sampleRate / 8000.0f) });

        // The analysis point is still in the silence: no period, and the cache is filled.
        feed (detector, input, 0, silent + latency - 1);
        EXPECT_FALSE (detector.selectPeriod (candidates).has_value());

        // The voice is now well inside the window, but the silent spectrum still serves.
        feed (detector, input, silent + latency - 1, c.holdSamples - 1);
        EXPECT_FALSE (detector.selectPeriod (candidates).has_value());

        // One sample later the spectrum is taken again.
        feed (detector, input, silent + latency + c.holdSamples - 2, 1);
        EXPECT_TRUE (detector.selectPeriod (candidates).has_value());
    }
}

TEST (OfflinePitchDetector, ConstructionErrors)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<OfflinePitchDetector::Settings> settings;
        float sampleRate;
    };
    const Case cases[] = {
        { "null settings", nullptr, 48000.0f },
        { "zero rate", std::make_shared<TestDetectorSettings>(), 0.0f },
        { "NaN rate", std::make_shared<TestDetectorSettings>(), std::nanf ("") },
        { "infinite rate", std::make_shared<TestDetectorSettings>(), INFINITY },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectThrown ([&] { OfflinePitchDetector detector (c.settings, c.sampleRate); }, Thrown::invalidArgument,
                      "invalid pitch detector configuration");
    }
}

// Searching (with spectra), tracking, losing the voice and finding it again allocate
// nothing.
TEST (OfflinePitchDetector, ProcessesWithoutAllocating)
{
    constexpr double sampleRate = 48000.0;
    const auto second = (int) sampleRate;
    const auto input = DetectorRun::join (
        { TestSignals::voiceLike (TestSignals::glideCurve (110.0, 440.0, second), sampleRate),
          DetectorRun::silence (second / 5), TestSignals::voiceLikeSteady (330.0, sampleRate, second / 2),
          TestSignals::whiteNoise (second / 4, 0.3f, 1),
          TestSignals::voiceLikeSteady (165.0, sampleRate, second / 2) });

    OfflinePitchDetector detector (std::make_shared<TestDetectorSettings>(), (float) sampleRate);
    int reports = 0;
    {
        AllocationScope scope;
        for (int i = 0; i < input.getNumSamples(); ++i)
            reports += detector.processSample (input.getSample (0, i)) ? 1 : 0;
        detector.reset();
        EXPECT_EQ (scope.allocations(), 0);
        EXPECT_EQ (scope.frees(), 0);
    }
    EXPECT_GT (reports, second) << "the signal was not tracked";
}
