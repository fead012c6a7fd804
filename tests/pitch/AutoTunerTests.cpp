#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/tune/AutoTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;

struct TunerRig
{
    std::shared_ptr<TestTunerSettings> settings = std::make_shared<TestTunerSettings>();
    std::shared_ptr<TestCorrectorSettings> correctorSettings = std::make_shared<TestCorrectorSettings>();
    ZELaudio::AutoTuner tuner;

    TunerRig()
        : tuner (sampleRate, settings,
                 std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, sampleRate))
    {
        correctorSettings->retuneSeconds = 0.0f;
        correctorSettings->transitionSeconds = 0.0001f;
    }

    // Target choice and correction for one sample, as the tuners run them.
    std::optional<float> correct (std::optional<float> pitch)
    {
        return tuner.computeCorrection (pitch, tuner.selectTargetNote (pitch)).outputPitch;
    }
};

// Mean of a curve and the amplitude of its 5.5 Hz component over [from, to) seconds.
std::pair<double, double> meanAndVibrato (const std::vector<float>& curve, double from, double to)
{
    const auto first = (size_t) (from * sampleRate), last = (size_t) (to * sampleRate);
    const auto count = (double) (last - first);
    double sum = 0.0;
    for (auto i = first; i < last; ++i)
        sum += curve[i];
    const auto mean = sum / count;

    double inPhase = 0.0, quadrature = 0.0;
    for (auto i = first; i < last; ++i)
    {
        const auto phase = 2.0 * 3.14159265358979323846 * 5.5 * (double) i / sampleRate;
        inPhase += (curve[i] - mean) * std::sin (phase);
        quadrature += (curve[i] - mean) * std::cos (phase);
    }
    return { mean, 2.0 * std::hypot (inPhase, quadrature) / count };
}
} // namespace

// The nearest allowed note, ties to the lower one, skipped notes passed over, resolving
// notes moved to the next allowed one, and nothing outside the note range.
TEST (AutoTuner, FindsTheAllowedNote)
{
    using ZELaudio::NoteState;
    struct Case
    {
        const char* name;
        float pitch;
        std::function<void (TestTunerSettings&)> setUp;
        std::optional<int> expected;
    };
    const auto cMajor = [] (TestTunerSettings& s) { s.allowCMajor(); };
    const auto allowed = [] (TestTunerSettings&) {};
    const Case cases[] = {
        { "halfway: the lower note", 60.5f, allowed, 60 },
        { "just above halfway", 60.51f, allowed, 61 },
        { "a whole note", 62.0f, allowed, 62 },
        { "C major, 61.2: past the skipped 61", 61.2f, cMajor, 62 },
        { "C major, the skipped 61 itself: a tie, so down", 61.0f, cMajor, 60 },
        { "C major, E and F are neighbours", 64.6f, cMajor, 65 },
        { "every note skipped", 60.0f, [] (TestTunerSettings& s) { s.allowOnly ({}); }, std::nullopt },
        { "below the lowest note", 35.9f, allowed, std::nullopt },
        { "the lowest note", 36.0f, allowed, 36 },
        { "above the highest note", 84.1f, allowed, std::nullopt },
        { "a soprano's highest note", 88.7f, [] (TestTunerSettings& s) { s.highestNote = 89; }, 89 },
        { "no allowed note up to the highest", 73.5f,
          [] (TestTunerSettings& s)
          {
              s.allowOnly ({ 0 });
              s.highestNote = 83;
          },
          72 },
        { "NaN", std::numeric_limits<float>::quiet_NaN(), allowed, std::nullopt },
        { "infinity", std::numeric_limits<float>::infinity(), allowed, std::nullopt },
        { "resolve upward", 61.1f, [] (TestTunerSettings& s) { s.pitchClasses[1] = NoteState::resolveUpward; }, 62 },
        { "resolve downward", 60.9f, [] (TestTunerSettings& s) { s.pitchClasses[1] = NoteState::resolveDownward; },
          60 },
        { "resolving passes over other resolving notes", 61.0f,
          [] (TestTunerSettings& s)
          {
              s.pitchClasses[1] = NoteState::resolveUpward;
              s.pitchClasses[2] = NoteState::resolveDownward;
          },
          63 },
        { "nothing allowed above the resolving note", 61.0f,
          [] (TestTunerSettings& s)
          {
              s.highestNote = 61;
              s.pitchClasses[1] = NoteState::resolveUpward;
          },
          std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerRig rig;
        c.setUp (*rig.settings);
        EXPECT_EQ (rig.tuner.findAllowedNote (c.pitch), c.expected);
    }
}

// The target switches only when another allowed note is nearer by the tolerance; once
// the first note of a voiced stretch has lasted the minimum note time (240 samples
// here), a new note must also have been the nearest one for that long.
TEST (AutoTuner, SwitchesTargetsByToleranceAndTime)
{
    struct Step
    {
        std::optional<float> pitch;
        int samples;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::optional<float> finalTarget;
        int switchIndex; // first sample of the last step with the final target
        float minimumNoteTime = 0.005f;
    };
    const Case cases[] = {
        { "60.6 is not nearer by 0.28", { { 60.0f, 1000 }, { 60.6f, 2000 } }, 60.0f, 0 },
        { "60.7 is, after the minimum time", { { 60.0f, 1000 }, { 60.7f, 1000 } }, 61.0f, 240 },
        { "free switching at the start", { { 60.0f, 10 }, { 60.7f, 10 } }, 61.0f, 0 },
        { "the tolerance holds at the start too", { { 60.0f, 10 }, { 60.6f, 10 } }, 60.0f, 0 },
        { "still free one sample before the minimum time", { { 60.0f, 239 }, { 61.0f, 10 } }, 61.0f, 0 },
        { "held from the minimum time on", { { 60.0f, 240 }, { 61.0f, 300 } }, 61.0f, 240 },
        { "a flicker back restarts the wait",
          { { 60.0f, 1000 }, { 60.7f, 200 }, { 60.2f, 1 }, { 60.7f, 1000 } },
          61.0f,
          240 },
        { "minimum note time 0", { { 60.0f, 1000 }, { 60.7f, 10 } }, 61.0f, 0, 0.0f },
        { "an unvoiced sample starts over", { { 60.0f, 1000 }, { std::nullopt, 1 }, { 62.0f, 10 } }, 62.0f, 0 },
        { "out of range gives no target", { { 60.0f, 1000 }, { 90.0f, 10 } }, std::nullopt, 0 },
        { "no pitch gives no target", { { 60.0f, 1000 }, { std::nullopt, 10 } }, std::nullopt, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerRig rig;
        rig.settings->minimumNoteTime = c.minimumNoteTime;
        for (size_t s = 0; s + 1 < c.steps.size(); ++s)
            for (int i = 0; i < c.steps[s].samples; ++i)
                rig.tuner.selectTargetNote (c.steps[s].pitch);

        const auto& last = c.steps.back();
        std::optional<int> reached;
        std::optional<float> target;
        for (int i = 0; i < last.samples; ++i)
        {
            target = rig.tuner.selectTargetNote (last.pitch);
            if (! reached && target == c.finalTarget)
                reached = i;
            if (reached)
            {
                ASSERT_EQ (target, c.finalTarget) << i;
            }
        }
        EXPECT_EQ (reached, std::optional<int> (c.switchIndex));
    }
}

// The offset re-expresses pitches analysed against the build reference (440 Hz) against
// the current one; references below 415 Hz count as 415, unusable ones as none.
TEST (AutoTuner, ReferenceOffsetInSemitones)
{
    struct Case
    {
        const char* name;
        float referenceHz;
        float expected;
    };
    const auto at415 = 12.0f * std::log2 (440.0f / 415.0f);
    const Case cases[] = {
        { "440 Hz", 440.0f, 0.0f },
        { "a semitone higher", 466.1638f, -1.0f },
        { "415 Hz", 415.0f, at415 },
        { "400 Hz counts as 415", 400.0f, at415 },
        { "0 Hz", 0.0f, 0.0f },
        { "negative", -440.0f, 0.0f },
        { "NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { "infinite", std::numeric_limits<float>::infinity(), 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerRig rig;
        rig.settings->referenceHz = c.referenceHz;
        EXPECT_NEAR (rig.tuner.getReferenceOffset(), c.expected, 1.0e-4f);
        // A change is seen at the next call.
        rig.settings->referenceHz = 466.1638f;
        EXPECT_NEAR (rig.tuner.getReferenceOffset(), -1.0f, 1.0e-4f);
    }
}

// A 5.5 Hz vibrato of half a semitone is told apart from the pitch centre: the centre is
// corrected to the note (C major, so the vibrato stays nearest to C) and the vibrato put
// back by the vibrato amount.
TEST (AutoTuner, KeepsVibratoThroughCorrection)
{
    struct Case
    {
        const char* name;
        float centre, vibratoAmount;
        double expectedVibrato;
    };
    const Case cases[] = {
        { "on the note", 60.0f, 1.0f, 0.5 },
        { "30 cents off the note", 60.3f, 1.0f, 0.5 },
        { "vibrato amount 0", 60.0f, 0.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerRig rig;
        rig.settings->allowCMajor();
        rig.settings->vibratoAmount = c.vibratoAmount;
        std::vector<float> corrected;
        for (int i = 0; i < (int) (3.0f * sampleRate); ++i)
        {
            const auto pitch = c.centre + 0.5f * (float) std::sin (2.0 * 3.14159265358979323846 * 5.5 * i / sampleRate);
            const auto output = rig.correct (pitch);
            ASSERT_TRUE (output.has_value()) << i;
            corrected.push_back (*output);
        }
        const auto [mean, vibrato] = meanAndVibrato (corrected, 1.0, 3.0);
        EXPECT_NEAR (mean, 60.0, 0.03);
        EXPECT_NEAR (vibrato, c.expectedVibrato, 0.08);
    }
}

// A step of two semitones held longer than 30 ms is a new pitch, not vibrato: the
// tracker starts again from it, so the vibrato found before does not leak into the
// correction (the target stays on the only allowed note).
TEST (AutoTuner, HeldJumpRestartsTheVibratoAnalysis)
{
    TunerRig rig;
    rig.settings->allowOnly ({ 0 });
    rig.settings->tolerance = 5.0f;
    std::vector<float> corrected;
    const auto jumpAt = (int) (1.5f * sampleRate);
    for (int i = 0; i < 2 * jumpAt; ++i)
    {
        const auto pitch =
            i < jumpAt ? 60.0f + 0.5f * (float) std::sin (2.0 * 3.14159265358979323846 * 5.5 * i / sampleRate) : 62.0f;
        corrected.push_back (rig.correct (pitch).value_or (0.0f));
    }
    EXPECT_NEAR (meanAndVibrato (corrected, 1.0, 1.5).second, 0.5, 0.08);

    float largestDeviation = 0.0f;
    for (auto i = jumpAt + (int) (0.06f * sampleRate); i < (int) corrected.size(); ++i)
        largestDeviation = std::max (largestDeviation, std::abs (corrected[(size_t) i] - 60.0f));
    EXPECT_LT (largestDeviation, 0.02f);
}

// The per-sample target follows the exact allowed-note search for every pitch, through
// skipped, resolving and all-skipped note switches, and a change of the switches takes
// effect within 64 samples (1.3 ms at 48 kHz). So does the lookup of a second pitch in
// the same sample (the shifted note of a transposing tuner), from the same table.
TEST (AutoTuner, TargetsFollowTheNoteSwitchesExactly)
{
    using ZELaudio::NoteState;
    struct Case
    {
        const char* name;
        std::function<void (TestTunerSettings&)> switches;
    };
    const Case cases[] = {
        { "chromatic", [] (TestTunerSettings& s) { s.allowAll(); } },
        { "C major", [] (TestTunerSettings& s) { s.allowCMajor(); } },
        { "C major, F# resolves up, A# down",
          [] (TestTunerSettings& s)
          {
              s.allowCMajor();
              s.pitchClasses[6] = NoteState::resolveUpward;
              s.pitchClasses[10] = NoteState::resolveDownward;
          } },
        { "only E", [] (TestTunerSettings& s) { s.allowOnly ({ 4 }); } },
        { "nothing", [] (TestTunerSettings& s) { s.allowOnly ({}); } },
    };
    for (const auto& before : cases)
        for (const auto& after : cases)
        {
            SCOPED_TRACE (testing::Message() << before.name << " then " << after.name);
            TunerRig rig;
            rig.settings->tolerance = 0.0f;
            rig.settings->minimumNoteTime = 0.0f;
            before.switches (*rig.settings);
            auto mismatches = 0;
            auto sample = 0;
            for (auto pitch = 35.3f; pitch < 85.5f; pitch += 0.0137f, ++sample)
            {
                if (sample == 2000)
                    after.switches (*rig.settings);
                // An unvoiced sample between pitches: each target is taken at once.
                rig.tuner.selectTargetNote (std::nullopt);
                const auto target = rig.tuner.selectTargetNote (pitch);
                const auto exact = rig.tuner.findAllowedNote (pitch);
                const auto settled = sample < 2000 || sample >= 2064;
                if (settled && (target.has_value() != exact.has_value() || (exact && *target != (float) *exact)))
                    ++mismatches;
                for (const auto shift : { -8.0f, -3.0f, 4.0f, 9.0f, 0.37f })
                {
                    const auto shifted = (target ? *target : pitch) + shift;
                    const auto fromTable = rig.tuner.findAllowedNoteFromTable (shifted);
                    if (settled && fromTable != rig.tuner.findAllowedNote (shifted))
                        ++mismatches;
                }
            }
            EXPECT_EQ (mismatches, 0);
        }
}

// The shifted pitch's search (from the table the target's search read) gives the exact
// allowed note on every sample while the target search runs between its calls, also
// when the two pitches lie between different whole notes.
TEST (AutoTuner, ShiftedPitchSearchMatchesTheExactSearch)
{
    struct ShiftedNoteTuner : ZELaudio::AutoTuner
    {
        using AutoTuner::AutoTuner;
    };
    struct Case
    {
        const char* name;
        std::function<void (TestTunerSettings&)> switches;
        float shift;
    };
    const Case cases[] = {
        { "C major, fifth up", [] (TestTunerSettings& s) { s.allowCMajor(); }, 7.0f },
        { "C major, F# resolves up, third down",
          [] (TestTunerSettings& s)
          {
              s.allowCMajor();
              s.pitchClasses[6] = ZELaudio::NoteState::resolveUpward;
          },
          -4.0f },
        { "only E, a fraction up", [] (TestTunerSettings& s) { s.allowOnly ({ 4 }); }, 2.37f },
        { "nothing", [] (TestTunerSettings& s) { s.allowOnly ({}); }, 5.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = std::make_shared<TestTunerSettings>();
        auto correctorSettings = std::make_shared<TestCorrectorSettings>();
        ShiftedNoteTuner tuner (sampleRate, settings,
                                std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, sampleRate));
        c.switches (*settings);
        auto mismatches = 0;
        for (auto pitch = 35.3f; pitch < 85.5f; pitch += 0.0137f)
        {
            tuner.selectTargetNote (pitch);
            const auto shifted = tuner.findAllowedNoteFromTable (pitch + c.shift);
            const auto exact = tuner.findAllowedNote (pitch + c.shift);
            if (shifted != exact)
                ++mismatches;
        }
        EXPECT_EQ (mismatches, 0);
    }
}
