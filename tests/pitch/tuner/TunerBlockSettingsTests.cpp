/*
 * Runs tuners side by side on one signal, one reading TunerBlockSettings directly and one reading
 * it through a view that forwards each value, and counts the samples whose float bits differ. At
 * the start of each block a case changes the source settings, then refresh() brings the change
 * into the block settings, and only then are the block's samples processed. The detector runs once
 * per sample, and its result goes to both tuners, so a difference can only come from how they read
 * their settings. The live test also hands state from tuner to tuner in the middle of blocks, and
 * a separate test checks the change count itself.
 */
#include "pitch/TunerBlockSettings.h"
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/offline/OfflineTuner.h"
#include "pitch/tune/LiveTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"
#include "tests/pitch/offline/OfflineTestSettings.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// The block settings count their changes, and tuners on counted settings read the values
// again only when the count moves. A tuner on the same values without a count reads them
// on every use: the two must give the same bits whatever moves between blocks.
namespace
{
using ZELaudio::NoteState;

// The block settings' values without their change count.
struct UncountedView final : ZELaudio::AutoTuner::Settings, ZELaudio::BasicPitchCurveCorrector::Settings
{
    // Shares ownership of the block settings that the counted tuner reads, so one refresh()
    // changes the values of both tuners at the same moment.
    explicit UncountedView (std::shared_ptr<TunerBlockSettings> s) : block (std::move (s)) {}
    std::shared_ptr<TunerBlockSettings> block;

    // Each getter asks the block at the moment of the call and stores nothing. getChangeCount is
    // left out on purpose, as forwarding it would turn this into a second counted tuner and the
    // comparison would prove nothing. A value getter with a default in the base class must be
    // forwarded here too, or the two tuners would run on different values.
    float getPitchShift() const override { return block->getPitchShift(); }
    float getFormantShift() const override { return block->getFormantShift(); }
    float getFormantPreservation() const override { return block->getFormantPreservation(); }
    int getLowestNote() const override { return block->getLowestNote(); }
    int getHighestNote() const override { return block->getHighestNote(); }
    NoteState getNoteState (int note) const override { return block->getNoteState (note); }
    float getTolerance() const override { return block->getTolerance(); }
    float getMinimumNoteTime() const override { return block->getMinimumNoteTime(); }
    float getReferenceFrequency() const override { return block->getReferenceFrequency(); }
    bool isPitchShiftActive() const override { return block->isPitchShiftActive(); }
    float getVibratoAmount() const override { return block->getVibratoAmount(); }
    bool isResynthesisForced() const override { return block->isResynthesisForced(); }
    bool isShiftInKey() const override { return block->isShiftInKey(); }
    float getFormantFollowAmount() const override { return block->getFormantFollowAmount(); }
    float getOutputDelay() const override { return block->getOutputDelay(); }
    float getWetGain() const override { return block->getWetGain(); }
    float getAntiAliasShiftAmount() const override { return block->getAntiAliasShiftAmount(); }
    float getLevelMatchAmount() const override { return block->getLevelMatchAmount(); }
    float getTransitionTime() const override { return block->getTransitionTime(); }
    float getRetuneTime() const override { return block->getRetuneTime(); }
    float getCorrectionAmount() const override { return block->getCorrectionAmount(); }
};

// A live tuner with the corrector it was built on, kept together so that their states can be
// copied as a pair. The detector is shared and fed by the caller.
struct Channel
{
    // Declared before the tuner because members are initialised in this order and the tuner's
    // construction uses the corrector.
    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector> corrector;
    std::unique_ptr<ZELaudio::LiveTuner> tuner;

    // A template so that the block settings and the view are wired in the same way: the one
    // pointer converts to the settings type of the corrector and to that of the tuner.
    template <typename SettingsPtr>
    Channel (float rate, const SettingsPtr& settings, const std::shared_ptr<ZELaudio::PitchDetector>& detector)
        : corrector (std::make_shared<ZELaudio::BasicPitchCurveCorrector> (settings, rate)),
          tuner (std::make_unique<ZELaudio::LiveTuner> (rate, settings, corrector, detector, 440.0f))
    {
    }

    // Takes both states from the same channel at the same sample, so that the tuner and its
    // corrector stay in step with each other.
    void copyStateFrom (const Channel& other)
    {
        tuner->copyStateFrom (*other.tuner);
        corrector->copyStateFrom (*other.corrector);
    }
};

// Stricter than == for zeros, as 0.0f and -0.0f differ here, and usable for NaN, which == would
// call unequal even when both tuners gave the same bits.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// One way of moving the settings. The values follow from the block number and what earlier blocks
// left, so both runs of a case see the same sequence.
struct MovingCase
{
    const char* name;
    // Applied to the sources before the refresh of every block.
    std::function<void (int block, TestTunerSettings&, TestCorrectorSettings&)> move;
    // On a sung line with vibrato instead of the plain glide.
    bool sung = false;
};

// The note switches a moving case sets for block b.
template <typename Settings>
void moveNoteSwitches (int b, Settings& t)
{
    // The switches stay as they were when b % 5 is 0 or 2, so some refreshes bring no change:
    // block 1 sets the triad, block 2 keeps it, block 3 alters one switch, block 4 sets the scale,
    // block 5 keeps that.
    if (b % 5 == 1)
        t.allowOnly ({ 0, 4, 7 });
    if (b % 5 == 3)
        t.pitchClasses[4] = NoteState::resolveUpward;
    if (b % 5 == 4)
    {
        t.allowCMajor();
        // Set after the scale, so that setting the scale cannot undo it.
        t.pitchClasses[2] = NoteState::resolveDownward;
    }
}

// The tolerance and minimum note time a moving case sets for block b.
template <typename Settings>
void moveToleranceAndNoteTime (int b, Settings& t)
{
    // Periods of 3 and 4 blocks give a pattern of 12, in which the values move alone as well as
    // together: block 1 has only the low tolerance, block 2 only the note time, block 10 both.
    t.tolerance = b % 3 == 1 ? 0.05f : 0.4f;
    t.minimumNoteTime = b % 4 == 2 ? 0.08f : 0.0f;
}
} // namespace

// Each case runs twice, once with a single counted tuner and once with two that hand the phrase to
// each other, since a copied state must also work with whatever the receiving tuner has already
// read from the settings.
TEST (TunerBlockSettings, CountedTunerMatchesAnUncountedOneBitForBit)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const MovingCase cases[] = {
        { "note switches",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              moveNoteSwitches (b, t);
          } },
        { "note range",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              // The two narrow limits never meet, as the lower needs an odd b and the upper an
              // even one: block 1 gives 50 to 84, block 2 gives 36 to 58.
              t.lowestNote = b % 4 == 1 ? 50 : 36;
              t.highestNote = b % 6 == 2 ? 58 : 84;
          } },
        { "note range beyond the table and back",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              // The limits leave the usual range one at a time and together: block 2 gives 36 to
              // 140, block 3 gives -3 to 84, block 17 gives -3 to 140. When both conditions for
              // the highest note hold, as in block 22, 140 wins over 57.
              t.lowestNote = b % 7 == 3 ? -3 : 36;
              t.highestNote = b % 5 == 2 ? 140 : (b % 9 == 4 ? 57 : 84);
          } },
        { "tolerance and note time",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              moveToleranceAndNoteTime (b, t);
          } },
        { "reference, vibrato, formant preservation",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              t.referenceHz = b % 3 == 1 ? 432.0f : 446.0f;
              t.vibratoAmount = b % 4 == 1 ? 0.2f : (b % 4 == 3 ? -0.0f : 1.0f);
              t.formantPreservation = b % 2 == 1 ? 0.4f : 1.0f;
          } },
        { "pitch and formant shift",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              t.pitchShift = b % 3 == 1 ? 2.0f : (b % 3 == 2 ? -0.0f : -0.5f);
              t.formantShift = b % 4 == 2 ? 3.0f : (b % 4 == 3 ? -1.5f : 0.0f);
          } },
        { "corrector",
          [] (int b, TestTunerSettings&, TestCorrectorSettings& c)
          {
              // From block 3 to block 4 the only change in this case is -0.0f to 0.0f, which ==
              // would not notice but a comparison of bits does.
              c.retuneSeconds = b % 3 == 1 ? 0.0f : (b % 3 == 2 ? 0.05f : -0.0f);
              c.transitionSeconds = b % 4 == 1 ? 0.0f : 0.02f;
              c.correctionAmount = b % 5 == 2 ? 0.5f : 1.0f;
          } },
        { "vibrato amount held long, then moved",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings&)
          {
              // 70 blocks are 21000 samples, or 0.4375 s, so the count stands still for long
              // stretches and then moves once. The 400 blocks go through the three amounts twice.
              const auto stretch = (b / 70) % 3;
              t.vibratoAmount = stretch == 0 ? 1.0f : (stretch == 1 ? 0.35f : -0.0f);
          },
          true },
        { "NaN values",
          [=] (int b, TestTunerSettings& t, TestCorrectorSettings& c)
          {
              // NaN is unequal to itself, so it tests both the change check and the tuners' own
              // comparisons. Block 1 has it in the tolerance, block 3 in the correction amount and
              // block 9 in both.
              t.tolerance = b % 4 == 1 ? nan : 0.28f;
              c.correctionAmount = b % 6 == 3 ? nan : 1.0f;
          } },
        { "everything every block",
          [] (int b, TestTunerSettings& t, TestCorrectorSettings& c)
          {
              // The offsets 0, 5 and 9 keep the three pitch classes distinct and move them up by
              // one each block: block 0 allows 0, 5 and 9, block 1 allows 1, 6 and 10.
              t.allowOnly ({ b % 12, (b + 5) % 12, (b + 9) % 12 });
              t.lowestNote = 36 + b % 3;
              t.tolerance = 0.1f * (float) (b % 4);
              t.minimumNoteTime = 0.01f * (float) (b % 3);
              t.referenceHz = 438.0f + (float) (b % 5);
              t.vibratoAmount = 0.25f * (float) (b % 5);
              c.retuneSeconds = 0.01f * (float) (b % 3);
              c.transitionSeconds = 0.03f * (float) (b % 2);
          } },
    };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 300; // not a multiple of the tuner's note table refresh
    const auto numSamples = (int) (2.5 * rate);
    auto input = TestSignals::voiceLike (TestSignals::glideCurve (140.0, 360.0, numSamples), rate, 0.5f);
    input.clear (0, numSamples / 3, (int) (0.08 * rate));
    // Held notes with 5.5 Hz vibrato of 0.6 semitones, changing every 0.6 s.
    std::vector<double> sungCurve ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // Time runs on across the note changes, so the vibrato keeps its phase while the note
        // steps through 55, 57 and 59 every 28800 samples.
        const auto t = (double) i / rate;
        const auto note = 55.0 + 2.0 * (double) ((i / (int) (0.6 * rate)) % 3);
        sungCurve[(size_t) i] = TestSignals::midiToHz (note + 0.6 * std::sin (6.283185307179586 * 5.5 * t));
    }
    const auto sung = TestSignals::voiceLike (sungCurve, rate, 0.5f);
    // With short gaps, so the second tuner's note table is read at other times.
    auto steady = TestSignals::voiceLikeSteady (250.0, rate, numSamples);
    // The gaps are 700, 900 and 800 samples long in turn. The longest ends at i + 4900, and the
    // loop condition keeps that inside the buffer.
    for (int i = 0; i + 5000 < numSamples; i += 5000)
        steady.clear (0, i + 4000, 700 + i % 300);

    for (const auto& c : cases)
    {
        for (const auto copying : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.name << (copying ? ", state copied between tuners" : ""));
            // New sources, detectors and tuners for each run, so that nothing left by an earlier
            // case reaches this one.
            auto tunerSource = std::make_shared<TestTunerSettings>();
            tunerSource->allowCMajor();
            auto correctorSource = std::make_shared<TestCorrectorSettings>();
            auto block = std::make_shared<TunerBlockSettings> (tunerSource, correctorSource);
            auto view = std::make_shared<UncountedView> (block);
            auto detector = std::make_shared<ZELaudio::LivePitchDetector> (std::make_shared<TestDetectorSettings>(),
                                                                           (float) rate);
            // The steady tone needs its own detector, because feeding both signals to one would
            // mix them in its state.
            auto steadyDetector = std::make_shared<ZELaudio::LivePitchDetector> (
                std::make_shared<TestDetectorSettings>(), (float) rate);

            Channel uncounted ((float) rate, view, detector);
            // The counted tuner on the phrase, and (copying) a second one on a steady tone:
            // in every other block the second takes the first's state and the two swap.
            Channel counted ((float) rate, block, detector), other ((float) rate, block, detector);
            // The roles are pointers, so a swap changes which signal a tuner gets without moving
            // the tuner itself.
            auto* live = &counted;
            auto* idle = &other;

            int mismatches = 0, firstMismatch = -1;
            for (int start = 0, b = 0; start < numSamples; start += blockSize, ++b)
            {
                c.move (b, *tunerSource, *correctorSource);
                // Must follow the move and come before the block's first sample: it is the step
                // that lets the block settings take up the sources' new values.
                block->refresh();
                // Inside the block, where one tuner may have read its note table anew and
                // the other not yet.
                const auto copyAt = copying && b % 2 == 1 ? start + (b * 13) % 64 : -1;
                // Only odd blocks copy, at an offset of 0 to 63, which lies within the 300
                // samples: block 1 starts at 300 and copies at 313, block 5 starts at 1500 and
                // copies at 1501.
                for (int i = start; i < std::min (numSamples, start + blockSize); ++i)
                {
                    if (i == copyAt)
                    {
                        // The copy comes before the swap, so the state flows from the tuner on the
                        // phrase to the one on the steady tone. After the swap the receiver
                        // carries on with the phrase and must match the uncounted tuner, which had
                        // no such break.
                        idle->copyStateFrom (*live);
                        std::swap (live, idle);
                    }
                    const auto x = (c.sung ? sung : input).getSample (0, i);
                    // Called once per sample and before the tuners that share this detector; a
                    // second call would move its state on twice.
                    const auto period = detector->processSample (x);
                    const auto expected = uncounted.tuner->processSample (x, period);
                    const auto got = live->tuner->processSample (x, period);
                    if (copying)
                    {
                        const auto y = steady.getSample (0, i);
                        // The output is dropped. The idle tuner runs only so that its own state
                        // has drifted away from the phrase by the time it is overwritten.
                        idle->tuner->processSample (y, steadyDetector->processSample (y));
                    }
                    // The counter goes up only when the bits differ, and the old value is 0 just
                    // once, so firstMismatch keeps the earliest sample: differences at 500 and 501
                    // give a count of 2 and a first of 500.
                    if (! sameBits (expected, got) && mismatches++ == 0)
                        firstMismatch = i;
                }
            }
            EXPECT_EQ (mismatches, 0) << "first at sample " << firstMismatch;
        }
    }
}

// Applies one change at a time, refreshes, and compares the count before and after. A missed move
// would leave tuners on old values, and a needless one would make them read everything again.
TEST (TunerBlockSettings, CountMovesOnlyWhenAValueReadsDifferently)
{
    auto tuner = std::make_shared<TestTunerSettings>();
    auto corrector = std::make_shared<TestCorrectorSettings>();
    TunerBlockSettings block (tuner, corrector);
    const auto* count = block.getChangeCount();
    // Stops the test here, since the pointer is dereferenced in every step below.
    ASSERT_NE (count, nullptr);

    struct Step
    {
        const char* change;
        std::function<void()> apply;
        bool moves;
    };
    // The order matters, as each step starts from the values the steps before it left: repeating
    // the note switch counts as no change only because the step above has set it. The last step
    // changes nothing, so the NaN stays in place and must not count as new at each refresh.
    const Step steps[] = {
        { "nothing", [] {}, false },
        { "a note switch", [&] { tuner->pitchClasses[3] = NoteState::skipped; }, true },
        { "the same note switch again", [&] { tuner->pitchClasses[3] = NoteState::skipped; }, false },
        { "highest note", [&] { tuner->highestNote = 70; }, true },
        { "wet gain", [&] { tuner->wetGain = 0.5f; }, true },
        { "zero to minus zero", [&] { tuner->pitchShift = -0.0f; }, true },
        { "retune time", [&] { corrector->retuneSeconds = 0.2f; }, true },
        { "NaN", [&] { corrector->correctionAmount = std::numeric_limits<float>::quiet_NaN(); }, true },
        { "the same NaN again", [] {}, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.change);
        // Copied by value, because count points to the live counter, which refresh() may change.
        const auto before = *count;
        step.apply();
        block.refresh();
        // Asks only whether the count differs, not by how much it moved.
        EXPECT_EQ (*count != before, step.moves);
    }
}

// The high-quality tuner's note logic (target search, table lookup in key, correction) on
// counted settings against the same values uncounted, with the values moving between blocks.
TEST (TunerBlockSettings, CountedOfflineTunerMatchesAnUncountedOneBitForBit)
{
    // Like MovingCase, but for the offline tuner's own settings type, which adds the transposition
    // values used below.
    struct OfflineCase
    {
        const char* name;
        std::function<void (int block, TestOfflineTunerSettings&, TestCorrectorSettings&)> move;
    };
    const OfflineCase cases[] = {
        { "note switches, transposed in key",
          [] (int b, TestOfflineTunerSettings& t, TestCorrectorSettings&)
          {
              t.transposeSemitones = 3.0f;
              // Block 2 leaves the note switches alone, so there the change of transposeInKey has
              // to be noticed by itself.
              t.transposeInKey = b % 4 != 2;
              moveNoteSwitches (b, t);
          } },
        { "note range, also beyond the table",
          [] (int b, TestOfflineTunerSettings& t, TestCorrectorSettings&)
          {
              // Block 1 gives 50 to 84, block 10 gives -3 to 57 and block 17 gives -3 to 140, so
              // each limit is tried beyond the table with the other inside it, and both beyond it
              // at once.
              t.lowestNote = b % 7 == 3 ? -3 : (b % 4 == 1 ? 50 : 36);
              t.highestNote = b % 5 == 2 ? 140 : (b % 6 == 4 ? 57 : 84);
          } },
        { "tolerance and note time",
          [] (int b, TestOfflineTunerSettings& t, TestCorrectorSettings&)
          {
              moveToleranceAndNoteTime (b, t);
          } },
        { "reference, vibrato, formants",
          [] (int b, TestOfflineTunerSettings& t, TestCorrectorSettings&)
          {
              t.referenceHz = b % 3 == 1 ? 432.0f : 446.0f;
              // The vibrato amount holds for 20 blocks, or 0.125 s, while the other values here
              // move much faster.
              t.vibratoAmount = (b / 20) % 3 == 1 ? 0.35f : ((b / 20) % 3 == 2 ? -0.0f : 1.0f);
              t.formantPreservation = b % 2 == 1 ? 0.4f : 1.0f;
              t.formantShift = b % 4 == 2 ? 3.0f : (b % 4 == 3 ? -1.5f : 0.0f);
          } },
        { "corrector",
          [] (int b, TestOfflineTunerSettings&, TestCorrectorSettings& c)
          {
              c.retuneSeconds = b % 3 == 1 ? 0.0f : (b % 3 == 2 ? 0.05f : -0.0f);
              c.transitionSeconds = b % 4 == 1 ? 0.0f : 0.02f;
              c.correctionAmount = b % 5 == 2 ? 0.5f : 1.0f;
          } },
    };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 300;
    const auto numSamples = (int) (1.8 * rate);
    // A glide, a gap, then held notes with 5.5 Hz vibrato of 0.6 semitones.
    std::vector<double> curve ((size_t) numSamples);
    const auto glideLength = numSamples / 3;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / rate;
        // The glide rises from note 50 towards 62 over the first 28800 samples. The held notes
        // count from the start of the signal, so the first one after the glide is 57, followed by
        // 59, 55 and 57.
        const auto note = i < glideLength ? 50.0 + 12.0 * (double) i / (double) glideLength
                                          : 55.0 + 2.0 * (double) ((i / (int) (0.4 * rate)) % 3)
                                                + 0.6 * std::sin (6.283185307179586 * 5.5 * t);
        curve[(size_t) i] = TestSignals::midiToHz (note);
    }
    auto input = TestSignals::voiceLike (curve, rate, 0.5f);
    // The gap covers the first 3840 samples after the glide, so the held notes begin with a fresh
    // onset.
    input.clear (0, glideLength, (int) (0.08 * rate));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto tunerSource = std::make_shared<TestOfflineTunerSettings>();
        tunerSource->allowCMajor();
        auto correctorSource = std::make_shared<TestCorrectorSettings>();
        auto block = std::make_shared<TunerBlockSettings> (tunerSource, correctorSource);
        auto view = std::make_shared<UncountedView> (block);
        auto detectorSettings = std::make_shared<TestDetectorSettings>();
        auto detector = std::make_shared<ZELaudio::OfflinePitchDetector> (detectorSettings, (float) rate);
        // Generic, so that the block settings and the view go through the same construction. Each
        // tuner gets a corrector of its own, as a shared one would be driven twice per sample,
        // while the detector is shared.
        const auto build = [&] (const auto& settings)
        {
            return std::make_unique<ZELaudio::OfflineTuner> (
                (float) rate, settings, std::make_shared<ZELaudio::BasicPitchCurveCorrector> (settings, (float) rate),
                detector, 440.0f);
        };
        auto counted = build (block);
        auto uncounted = build (view);

        int mismatches = 0, firstMismatch = -1;
        for (int start = 0, b = 0; start < numSamples; start += blockSize, ++b)
        {
            c.move (b, *tunerSource, *correctorSource);
            block->refresh();
            for (int i = start; i < std::min (numSamples, start + blockSize); ++i)
            {
                const auto x = input.getSample (0, i);
                const auto period = detector->processSample (x);
                // Both tuners get the same sample for both audio arguments and the same period,
                // which leaves the settings path as the only difference between them.
                const auto expected = uncounted->processSample (x, x, period);
                const auto got = counted->processSample (x, x, period);
                if (! sameBits (expected, got) && mismatches++ == 0)
                    firstMismatch = i;
            }
        }
        EXPECT_EQ (mismatches, 0) << "first at sample " << firstMismatch;
    }
}
