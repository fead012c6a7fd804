#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/tune/LiveTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

// How fast the live tuner captures a new note at its fastest settings: the time from the
// note's start until the output stays within 10 cents of the note it is tuned to.
namespace
{
constexpr double onTargetCents = 10.0;
constexpr double estimatorLowestHz = 180.0;
constexpr double estimatorHighestHz = 600.0;

struct CaptureRig
{
    explicit CaptureRig (double rate) : sampleRate (rate)
    {
        detectorSettings->lowestNote = 36.0f;
        detectorSettings->highestNote = 84.0f;
        correctorSettings->retuneSeconds = 0.0001f;     // fastest retune speed, 0.1 ms
        correctorSettings->transitionSeconds = 0.0001f; // fastest transition, 0.1 ms
        detector = std::make_shared<ZELaudio::LivePitchDetector> (detectorSettings, (float) rate);
        auto corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) rate);
        tuner = std::make_unique<ZELaudio::LiveTuner> ((float) rate, tunerSettings, corrector, detector, 440.0f);
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = input.getSample (0, i);
            const auto period = detector->processSample (x);
            periods.push_back (period);
            output.setSample (0, i, tuner->processSample (x, period));
        }
        return output;
    }

    // The first sample from `start` on where the detector hands the tuner a period within
    // half a semitone of `note`.
    int firstPeriodNear (int start, double note) const
    {
        for (auto i = (size_t) start; i < periods.size(); ++i)
            if (periods[i] && std::abs (TestSignals::hzToMidi (sampleRate / *periods[i]) - note) < 0.5)
                return (int) i;
        return -1;
    }

    double sampleRate;
    std::vector<std::optional<int>> periods; // the detector's answers, as the tuner got them
    std::shared_ptr<TestDetectorSettings> detectorSettings = std::make_shared<TestDetectorSettings>();
    std::shared_ptr<TestCorrectorSettings> correctorSettings = std::make_shared<TestCorrectorSettings>();
    std::shared_ptr<TestTunerSettings> tunerSettings = std::make_shared<TestTunerSettings>();
    std::shared_ptr<ZELaudio::LivePitchDetector> detector;
    std::unique_ptr<ZELaudio::LiveTuner> tuner;
};

// A sung line: each stretch holds a pitch (MIDI, fractional) or is silent (NaN).
struct Stretch
{
    double pitch;
    double seconds;
};

juce::AudioBuffer<float> sing (const std::vector<Stretch>& line, double rate)
{
    std::vector<double> hz;
    std::vector<bool> voiced;
    for (const auto& stretch : line)
    {
        const auto n = (int) std::lround (stretch.seconds * rate);
        const auto sounding = ! std::isnan (stretch.pitch);
        const auto f = sounding ? TestSignals::midiToHz (stretch.pitch) : TestSignals::midiToHz (60.0);
        hz.insert (hz.end(), (size_t) n, f);
        voiced.insert (voiced.end(), (size_t) n, sounding);
    }
    auto signal = TestSignals::voiceLike (hz, rate, 0.5f);
    for (int i = 0; i < signal.getNumSamples(); ++i)
        if (! voiced[(size_t) i])
            signal.setSample (0, i, 0.0f);
    return signal;
}

// Seconds from `start` until every frame (by its centre) stays within 10 cents of `note`,
// up to `end`; negative when the output never settles there.
double captureSeconds (const juce::AudioBuffer<float>& output, double rate, int start, int end, double note)
{
    const auto frameLength = (int) std::ceil (2.0 * rate / estimatorLowestHz) + 2;
    const auto hop = std::max (1, (int) std::lround (0.0005 * rate));
    const auto* samples = output.getReadPointer (0);
    int settledAt = -1;
    for (int centre = start; centre + frameLength / 2 <= end; centre += hop)
    {
        const auto first = centre - frameLength / 2;
        const auto hz = TestSignals::estimatePitchHz (samples + first, frameLength, rate, estimatorLowestHz,
                                                      estimatorHighestHz);
        const auto onTarget = hz && std::abs (100.0 * (TestSignals::hzToMidi (*hz) - note)) <= onTargetCents;
        if (! onTarget)
            settledAt = -1;
        else if (settledAt < 0)
            settledAt = centre;
    }
    return settledAt < 0 ? -1.0 : (double) (settledAt - start) / rate;
}
} // namespace

// At the fastest retune and transition a new note reaches its target quickly, whether it
// follows another note or silence, at the common rates. The notes are sung 30 cents off
// their targets, so the untuned voice is never within 10 cents of them. A note the
// detector has to search for again is on target a few milliseconds after the detector
// hands over its period (the rest is the detector's own confirmation time); a step the
// detector follows is held by the minimum note time first.
TEST (LiveCapture, NewNotesReachTheirTargetAtTheFastestRetune)
{
    struct Case
    {
        const char* name;
        std::vector<Stretch> line;
        double noteStart;  // seconds
        double targetNote; // MIDI
        double latest;     // seconds from the note's start
        bool searched;     // the detector finds the note anew
    };
    const auto silence = std::nan ("");
    const Case cases[] = {
        { "jump up A3 to D4", { { 57.3, 0.4 }, { 62.3, 0.4 } }, 0.4, 62.0, 0.045, true },
        { "jump down D4 to A3", { { 62.3, 0.4 }, { 57.3, 0.4 } }, 0.4, 57.0, 0.045, true },
        { "step up A3 to B3, followed", { { 56.7, 0.4 }, { 59.3, 0.4 } }, 0.4, 59.0, 0.027, false },
        { "E4 after silence", { { silence, 0.3 }, { 64.3, 0.4 } }, 0.3, 64.0, 0.045, true },
        { "A3 after a rest", { { 62.3, 0.4 }, { silence, 0.2 }, { 57.3, 0.4 } }, 0.6, 57.0, 0.045, true },
    };
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    // The frames are 11 ms long and timed by their centres, so a few of these
    // milliseconds are the estimator's.
    const double afterDetectorSeconds = 0.008;
    for (const auto rate : rates)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << c.name);
            CaptureRig rig (rate);
            const auto output = rig.run (sing (c.line, rate));
            const auto start = (int) std::lround (c.noteStart * rate);
            const auto seconds = captureSeconds (output, rate, start, output.getNumSamples(), c.targetNote);
            ASSERT_GE (seconds, 0.0) << "never settles on the target";
            EXPECT_LE (seconds, c.latest);

            const auto handedOver = rig.firstPeriodNear (start, c.targetNote);
            ASSERT_GE (handedOver, start);
            const auto detectorSeconds = (double) (handedOver - start) / rate;
            if (c.searched)
            {
                EXPECT_LE (seconds - detectorSeconds, afterDetectorSeconds);
            }
            std::printf ("capture %s, %.1f kHz: %.1f ms (detector period after %.1f ms)\n", c.name,
                         rate / 1000.0, 1000.0 * seconds, 1000.0 * detectorSeconds);
        }
}
