/*
 * Runs synthetic voices through the live tuner and the offline engine at three sample rates and
 * measures in cents how far the output lies from the wanted pitch. A rig hides the difference
 * between the two: it sets up the chosen one and gives the tests its settings, its latency and a
 * call that processes a whole buffer. Settings are changed after the rig is built and before it
 * runs. The output is cut into overlapping frames, those near the start or without a pitch are
 * dropped, and statistics of the rest are checked and printed.
 */
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/tune/LiveTuner.h"
#include "tests/pitch/CMajorGlide.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"
#include "tests/pitch/offline/OfflineTestEngine.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// How exactly both qualities land on pitch at the common sample rates: held notes sung
// off their note and glides, measured by the test signals' own estimator.
namespace
{
enum class Quality
{
    live,
    high
};

// One channel of either quality at a sample rate, fastest retune, as the stage builds it.
struct AccuracyRig
{
    // The settings objects and offline are initialised before this body runs. The offline engine
    // is constructed for both qualities but built for high alone, where detector and live stay
    // null.
    AccuracyRig (Quality q, double rate)
        : quality (q), sampleRate (rate), offline (rate)
    {
        if (quality == Quality::high)
        {
            offline.build();
            return;
        }
        detectorSettings->lowestNote = 36.0f;
        detectorSettings->highestNote = 84.0f;
        correctorSettings->retuneSeconds = 0.0f;
        correctorSettings->transitionSeconds = 0.0f;
        detector = std::make_shared<ZELaudio::LivePitchDetector> (detectorSettings, (float) rate);
        auto corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) rate);
        // The tuner receives the same detector that run() feeds, so the two must be given the same
        // samples in step.
        live = std::make_unique<ZELaudio::LiveTuner> ((float) rate, tunerSettings, corrector, detector, 440.0f);
    }

    // Returns the object the chosen quality was built with; changing the other one would leave the
    // run as it was.
    TestTunerSettings& settings() { return quality == Quality::high ? *offline.tunerSettings : *tunerSettings; }
    // Samples by which the output is taken to lag the input. The tests subtract it from a frame's
    // start, so that settling time is counted from the delayed beginning of the voice.
    int latency() const { return quality == Quality::high ? offline.latency() : 0; }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        if (quality == Quality::high)
            return offline.run (input);
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = input.getSample (0, i);
            // The detector's call is an argument of the tuner's, so it has finished with this
            // sample before the tuner starts on it.
            output.setSample (0, i, live->processSample (x, detector->processSample (x)));
        }
        return output;
    }

    Quality quality;
    double sampleRate;
    OfflineTestEngine offline;
    std::shared_ptr<TestDetectorSettings> detectorSettings = std::make_shared<TestDetectorSettings>();
    std::shared_ptr<TestCorrectorSettings> correctorSettings = std::make_shared<TestCorrectorSettings>();
    std::shared_ptr<TestTunerSettings> tunerSettings = std::make_shared<TestTunerSettings>();
    std::shared_ptr<ZELaudio::LivePitchDetector> detector;
    std::unique_ptr<ZELaudio::LiveTuner> live;
};

const char* nameOf (Quality quality)
{
    return quality == Quality::live ? "live" : "high quality";
}

// Frames long enough for the estimator's lowest pitch (80 Hz) at every rate.
int frameLengthFor (double rate)
{
    // At 48 kHz this is 2880 samples, or 4.8 periods of 80 Hz. Rounding is used because 0.06 has
    // no exact binary form and a plain cast could drop a sample.
    return (int) std::lround (0.06 * rate);
}

double percentile (std::vector<double> values, double share)
{
    // With no values, size() - 1 below would wrap round; the NaN returned instead fails a
    // less-or-equal check.
    if (values.empty())
        return std::nan ("");
    std::sort (values.begin(), values.end());
    // The index is the share times the count, rounded down: for 200 values and 0.9 it is 180, the
    // 181st smallest. A share of 1 would point one past the end and is held at the last value.
    return values[(size_t) std::min (values.size() - 1, (size_t) (share * (double) values.size()))];
}
} // namespace

// A held note sung 30 cents off lands on its note within 0.2 cent at 44.1, 48 and
// 96 kHz, wherever its period falls between samples.
TEST (PitchAccuracy, HeldNotesLandOnTheirNote)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int notes[] = { 59, 60, 62, 64, 48, 55 }; // B3, C4, D4, E4, C3, G3
    const double offsets[] = { -0.3, 0.3 };
    for (const auto quality : { Quality::live, Quality::high })
        for (const auto rate : rates)
        {
            double worst = 0.0;
            for (const auto note : notes)
                for (const auto offset : offsets)
                {
                    SCOPED_TRACE (testing::Message() << nameOf (quality) << ", " << rate << " Hz, note " << note
                                                     << (offset > 0 ? " +30" : " -30") << " cents");
                    // A fresh rig for each run, so no detector or tuner state carries over from
                    // the note before.
                    AccuracyRig rig (quality, rate);
                    const auto numSamples = (int) (1.5 * rate);
                    const auto input =
                        TestSignals::voiceLikeSteady (TestSignals::midiToHz (note + offset), rate, numSamples);
                    const auto output = rig.run (input);

                    const auto frameLength = frameLengthFor (rate);
                    // Signed errors: for note 60 sung at 60.3, an uncorrected voice would give
                    // +30. The median therefore shows a steady offset, while wobble to both sides
                    // cancels out. The first 0.4 s after the latency, 19200 samples at 48 kHz, is
                    // left out.
                    std::vector<double> errors;
                    for (const auto& frame : PitchTrack::track (output.getReadPointer (0), numSamples, rate,
                                                                frameLength, frameLength / 2))
                        if (frame.start - rig.latency() > (int) (0.4 * rate) && frame.hz)
                            errors.push_back (100.0 * (TestSignals::hzToMidi (*frame.hz) - note));
                    ASSERT_GT (errors.size(), 20u);
                    const auto median = PitchTrack::median (errors);
                    EXPECT_LE (std::abs (median), 0.2);
                    worst = std::max (worst, std::abs (median));
                }
            // One line for twelve runs, six notes by two offsets; it is printed even when a median
            // missed its limit.
            std::printf ("held notes, %s, %.1f kHz: worst median %.3f cents\n", nameOf (quality), rate / 1000.0,
                         worst);
        }
}

// Band-limited glides corrected to C major carry no ripple from whole-sample periods:
// a median within 1 cent of the scale and 90 % of the frames within 2.
TEST (PitchAccuracy, GlidesCarryNoRoundingRipple)
{
    struct Case
    {
        const char* name;
        double fromHz, toHz;
    };
    const Case cases[] = {
        { "200 up to 260 Hz", 200.0, 260.0 },
        { "260 down to 200 Hz", 260.0, 200.0 },
        { "G3 up to C4", TestSignals::midiToHz (55.0), TestSignals::midiToHz (60.0) },
        { "C4 down to G3", TestSignals::midiToHz (60.0), TestSignals::midiToHz (55.0) },
        { "C3 up to G3", TestSignals::midiToHz (48.0), TestSignals::midiToHz (55.0) },
        { "G3 down to C3", TestSignals::midiToHz (55.0), TestSignals::midiToHz (48.0) },
    };
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    for (const auto quality : { Quality::live, Quality::high })
        for (const auto rate : rates)
            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message() << nameOf (quality) << ", " << rate << " Hz, " << c.name);
                AccuracyRig rig (quality, rate);
                rig.settings().allowCMajor();
                const auto numSamples = (int) (4.0 * rate);
                const auto input = TestSignals::voiceLike (TestSignals::glideCurve (c.fromHz, c.toHz, numSamples),
                                                           rate, 0.5f);
                const auto output = rig.run (input);

                const auto frameLength = frameLengthFor (rate);
                // Absolute errors here, unlike for the held notes, so ripple to either side
                // counts.
                std::vector<double> errors;
                for (const auto& frame :
                     PitchTrack::track (output.getReadPointer (0), numSamples, rate, frameLength, frameLength / 4))
                {
                    if (frame.start - rig.latency() < (int) (0.1 * rate) || ! frame.hz)
                        continue;
                    const auto measured = TestSignals::hzToMidi (*frame.hz);
                    // Measured against the scale note nearest to the output itself, so 59.98
                    // counts as 2 cents from 60. This tests closeness to the scale, not which note
                    // was chosen.
                    errors.push_back (std::abs (100.0 * (measured - CMajorGlide::nearestCMajorNote (measured))));
                }
                ASSERT_GT (errors.size(), 100u);
                const auto median = PitchTrack::median (errors), high = percentile (errors, 0.9);
                EXPECT_LE (median, 1.0);
                // Leaves about a tenth of the frames free to lie further off, such as those that
                // span a change of note.
                EXPECT_LE (high, 2.0);
                std::printf ("glide %s, %s, %.1f kHz: median %.3f, 90th %.3f cents\n", c.name, nameOf (quality),
                             rate / 1000.0, median, high);
            }
}
