#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/tune/LiveTuner.h"
#include "tests/pitch/CMajorGlide.h"
#include "tests/pitch/DetectorRun.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;

// A live tuner as the tuner stage builds it, with the detector run beside it.
struct LiveRig
{
    std::shared_ptr<TestDetectorSettings> detectorSettings = std::make_shared<TestDetectorSettings>();
    std::shared_ptr<TestCorrectorSettings> correctorSettings = std::make_shared<TestCorrectorSettings>();
    std::shared_ptr<TestTunerSettings> tunerSettings = std::make_shared<TestTunerSettings>();
    std::shared_ptr<ZELaudio::LivePitchDetector> detector;
    std::unique_ptr<ZELaudio::LiveTuner> tuner;

    explicit LiveRig (float referenceHz = 440.0f)
    {
        detectorSettings->lowestNote = 36.0f;
        detectorSettings->highestNote = 84.0f;
        detectorSettings->referenceHz = referenceHz;
        tunerSettings->referenceHz = referenceHz;
        correctorSettings->retuneSeconds = 0.0f;
        correctorSettings->transitionSeconds = 0.0001f;
        detector = std::make_shared<ZELaudio::LivePitchDetector> (detectorSettings, (float) sampleRate);
        auto corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) sampleRate);
        tuner =
            std::make_unique<ZELaudio::LiveTuner> ((float) sampleRate, tunerSettings, corrector, detector, referenceHz);
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = input.getSample (0, i);
            output.setSample (0, i, tuner->processSample (x, detector->processSample (x)));
        }
        return output;
    }
};

using CMajorGlide::distanceToSwitch;
using CMajorGlide::nearestCMajorNote;
} // namespace

TEST (LiveTuner, GlidesLandOnTheScaleWithoutDelay)
{
    struct Case
    {
        const char* name;
        double startHz, endHz;
    };
    const Case cases[] = {
        { "G3 up to C4", TestSignals::midiToHz (55.0), TestSignals::midiToHz (60.0) },
        { "C4 down to G3", TestSignals::midiToHz (60.0), TestSignals::midiToHz (55.0) },
    };

    constexpr int numSamples = (int) (4.0 * sampleRate);
    constexpr int frameLength = 2048, hop = 512;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveRig rig;
        rig.tunerSettings->allowCMajor();
        const auto curve = TestSignals::glideCurve (c.startHz, c.endHz, numSamples);
        const auto input = TestSignals::voiceLike (curve, sampleRate, 0.5f);
        const auto output = rig.run (input);

        std::vector<double> errors;
        int wrongNotes = 0, framesAwayFromSwitch = 0;
        for (const auto& frame :
             PitchTrack::track (output.getReadPointer (0), numSamples, sampleRate, frameLength, hop))
        {
            if (frame.start < (int) (0.1 * sampleRate) || ! frame.hz)
                continue;
            const auto measured = TestSignals::hzToMidi (*frame.hz);
            const auto landed = nearestCMajorNote (measured);
            errors.push_back (std::abs (100.0 * (measured - landed)));

            // The frame lines up with the input: its note is the input's nearest scale note.
            const auto inputMidi = TestSignals::hzToMidi (curve[(size_t) (frame.start + frameLength / 2)]);
            const auto expected = nearestCMajorNote (inputMidi);
            if (distanceToSwitch (inputMidi) > 0.4)
            {
                ++framesAwayFromSwitch;
                wrongNotes += landed != expected ? 1 : 0;
            }
        }
        EXPECT_GT (errors.size(), 300u);
        EXPECT_GT (framesAwayFromSwitch, 150);
        EXPECT_EQ (wrongNotes, 0);
        // Periods are fractional on both sides (the segments and the grain spacing).
        EXPECT_LE (PitchTrack::median (errors), 1.0);
    }
}

// Vibrato on a sung note survives correction at full amount and is flattened at
// amount 0; the note itself lands on the scale.
TEST (LiveTuner, KeepsVibratoOnTheCorrectedNote)
{
    struct Case
    {
        const char* name;
        float vibratoAmount;
        double expectedDepth; // semitones
    };
    const Case cases[] = {
        { "vibrato kept", 1.0f, 0.5 },
        { "vibrato amount 0", 0.0f, 0.0 },
    };
    constexpr int numSamples = (int) (3.0 * sampleRate);
    std::vector<double> curve ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        curve[(size_t) i] = TestSignals::midiToHz (
            60.2 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.5 * i / sampleRate));
    const auto input = TestSignals::voiceLike (curve, sampleRate, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveRig rig;
        rig.tunerSettings->allowCMajor();
        rig.tunerSettings->vibratoAmount = c.vibratoAmount;
        const auto output = rig.run (input);

        // Pitch every 2.5 ms over two seconds (11 vibrato cycles), then its mean and its
        // 5.5 Hz component.
        const auto frames =
            PitchTrack::track (output.getReadPointer (0, 48000), 96000, sampleRate, 1024, 120, 200.0, 400.0);
        double sum = 0.0, inPhase = 0.0, quadrature = 0.0;
        std::vector<double> midi;
        for (const auto& frame : frames)
        {
            ASSERT_TRUE (frame.hz.has_value()) << frame.start;
            midi.push_back (TestSignals::hzToMidi (*frame.hz));
            sum += midi.back();
        }
        const auto mean = sum / (double) midi.size();
        for (size_t f = 0; f < frames.size(); ++f)
        {
            const auto t = (48000 + frames[f].start + 512) / sampleRate;
            inPhase += (midi[f] - mean) * std::sin (2.0 * juce::MathConstants<double>::pi * 5.5 * t);
            quadrature += (midi[f] - mean) * std::cos (2.0 * juce::MathConstants<double>::pi * 5.5 * t);
        }
        EXPECT_NEAR (mean, 60.0, 0.05);
        EXPECT_NEAR (2.0 * std::hypot (inPhase, quadrature) / (double) midi.size(), c.expectedDepth, 0.08);
    }
}

// Pitches are analysed and corrected against the current reference (at least 415 Hz)
// although the engine was built for 440 Hz: a voice 40 cents above A3 lands on A3 of
// that reference, and the tuner reports the pitch and note against it.
TEST (LiveTuner, FollowsTheReferencePitch)
{
    struct Case
    {
        const char* name;
        float referenceHz;
        double a3Hz;
    };
    const Case cases[] = {
        { "440 Hz", 440.0f, 220.0 },
        { "466.16 Hz", 466.1638f, 233.0819 },
        { "400 Hz counts as 415 Hz", 400.0f, 207.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveRig rig;
        rig.tunerSettings->referenceHz = c.referenceHz;
        const auto input = TestSignals::voiceLikeSteady (c.a3Hz * std::pow (2.0, 0.4 / 12.0), sampleRate, 24000);
        const auto output = rig.run (input);

        const auto hz = TestSignals::estimatePitchHz (output.getReadPointer (0, 12000), 8192, sampleRate);
        ASSERT_TRUE (hz.has_value());
        EXPECT_NEAR (TestSignals::centsBetween (*hz, c.a3Hz), 0.0, 4.0);
        ASSERT_TRUE (rig.tuner->getLastAnalysedPitch().has_value());
        EXPECT_NEAR (*rig.tuner->getLastAnalysedPitch(), 57.4f, 0.05f);
        EXPECT_EQ (rig.tuner->getLastTargetNote(), std::optional<float> (57.0f));
    }
}

// Transpose moves the corrected note; where no note can be aimed at, the voice keeps
// its own pitch (and the transpose does not apply). Whole-sample periods on both sides
// allow up to about 4 cents each around A3.
TEST (LiveTuner, ShiftsCorrectedNotesAndPassesUntargetedPitch)
{
    struct Case
    {
        const char* name;
        double inputMidi;
        float pitchShift, formantShift;
        std::function<void (TestTunerSettings&)> setUp;
        double expectedMidi;
        std::optional<float> expectedTarget;
    };
    const auto none = [] (TestTunerSettings&) {};
    const Case cases[] = {
        { "transpose +2", 57.2, 2.0f, 0.0f, none, 59.0, 57.0f },
        { "transpose -1.5", 57.2, -1.5f, 0.0f, none, 55.5, 57.0f },
        { "transpose +2 with formants shifted", 57.2, 2.0f, 3.0f, none, 59.0, 57.0f },
        { "every note skipped", 57.2, 2.0f, 0.0f, [] (TestTunerSettings& s) { s.allowOnly ({}); }, 57.2, {} },
        { "above the highest note", 57.2, 0.0f, 0.0f, [] (TestTunerSettings& s) { s.highestNote = 56; }, 57.2, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveRig rig;
        rig.tunerSettings->pitchShift = c.pitchShift;
        rig.tunerSettings->formantShift = c.formantShift;
        c.setUp (*rig.tunerSettings);
        const auto output =
            rig.run (TestSignals::voiceLikeSteady (TestSignals::midiToHz (c.inputMidi), sampleRate, 24000));

        const auto hz = TestSignals::estimatePitchHz (output.getReadPointer (0, 12000), 8192, sampleRate);
        ASSERT_TRUE (hz.has_value());
        EXPECT_NEAR (TestSignals::centsBetween (*hz, TestSignals::midiToHz (c.expectedMidi)), 0.0, 8.0);
        EXPECT_EQ (rig.tuner->getLastTargetNote(), c.expectedTarget);
    }
}

// Without a voice nothing is delayed or changed: silence stays silent and a click comes
// out where it went in; after a voiced passage a reset brings the plain path back to no
// delay and forgets the pitch.
TEST (LiveTuner, UnvoicedInputHasNoDelay)
{
    LiveRig rig;
    const auto silence = TestSignals::impulse (4800, 0, 0.0f, 1);
    const auto silent = rig.run (silence);
    EXPECT_EQ (silent.getMagnitude (0, 0, silent.getNumSamples()), 0.0f);

    const auto click = TestSignals::impulse (4800, 1000, 0.8f, 1);
    const auto clicked = rig.run (click);
    EXPECT_EQ (TestSignals::maxAbsDifference (click, clicked, 0), 0.0f);

    rig.run (TestSignals::voiceLikeSteady (220.0, sampleRate, 9600));
    ASSERT_TRUE (rig.tuner->getLastAnalysedPitch().has_value());
    rig.tuner->reset();
    EXPECT_FALSE (rig.tuner->getLastAnalysedPitch().has_value());
    EXPECT_FALSE (rig.tuner->getLastTargetNote().has_value());
    const auto afterReset = rig.run (click);
    EXPECT_EQ (TestSignals::maxAbsDifference (click, afterReset, 0), 0.0f);
}

// Processing allocates nothing: voiced glides, gaps, formant shift on and off.
TEST (LiveTuner, ProcessingNeverAllocates)
{
    const auto glide = TestSignals::voiceLike (TestSignals::glideCurve (110.0, 440.0, 24000), sampleRate, 0.5f);
    auto input = DetectorRun::join ({ glide, TestSignals::whiteNoise (4800, 0.05f, 1), glide });
    for (const auto formantShift : { 0.0f, -4.0f })
    {
        SCOPED_TRACE (formantShift);
        LiveRig rig;
        rig.tunerSettings->formantShift = formantShift;
        rig.tunerSettings->allowCMajor();
        rig.run (glide); // warm-up
        AllocationScope allocations;
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = input.getSample (0, i);
            rig.tuner->processSample (x, rig.detector->processSample (x));
        }
        EXPECT_EQ (allocations.allocations(), 0);
    }
}
