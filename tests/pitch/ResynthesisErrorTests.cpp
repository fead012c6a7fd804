/*
 * Feeds the pitch shifter and the two tuners arguments and call orders they must refuse and
 * compares the exception with the expected type and text, then runs settings out of reach through
 * a working shifter and tries values right at the limits. Small builders with acceptable defaults
 * turn each construction into one call, so a table row changes just the arguments it is about.
 * Rows carry a closure that the loop hands to the checker, and a shifter is built anew for each
 * one that needs it, so no row inherits another's state.
 */
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/shift/PitchShifter.h"
#include "pitch/tune/LiveTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"

#include "tests/support/ExpectThrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace
{
// Built at a fixed 48 kHz whatever rate the tuner under test gets, so a bad rate in a row reaches
// the tuner's constructor and not this one.
std::shared_ptr<ZELaudio::BasicPitchCurveCorrector> corrector()
{
    return std::make_shared<ZELaudio::BasicPitchCurveCorrector> (std::make_shared<TestCorrectorSettings>(), 48000.0f);
}

// Returned as the base type the live tuner takes; its rate is fixed for the same reason as the
// corrector's.
std::shared_ptr<ZELaudio::PitchDetector> detector()
{
    return std::make_shared<ZELaudio::LivePitchDetector> (std::make_shared<TestDetectorSettings>(), 48000.0f);
}

// The tuner is a temporary that dies at the end of the statement, since only its constructor is
// under test. A false flag passes a null pointer in place of that part.
void buildAutoTuner (float sampleRate, bool withSettings, bool withCorrector)
{
    ZELaudio::AutoTuner (sampleRate, withSettings ? std::make_shared<TestTunerSettings>() : nullptr,
                         withCorrector ? corrector() : nullptr);
}

void buildLiveTuner (float sampleRate, bool withSettings, bool withDetector, float referenceHz = 440.0f,
                     float pitchShift = 0.0f)
{
    // Stays null without settings, so the shift may be written only after the check below. It is
    // written before construction because the constructor is what must reject it.
    auto settings = withSettings ? std::make_shared<TestTunerSettings>() : nullptr;
    if (settings != nullptr)
        settings->pitchShift = pitchShift;
    ZELaudio::LiveTuner (sampleRate, settings, corrector(), withDetector ? detector() : nullptr, referenceHz);
}

// The defaults are accepted together with a 48 kHz rate and a maximum period of 768, so a row that
// changes one argument fails because of that argument.
void buildShifter (float sampleRate, int maximumPeriod, int lookAhead, float lowestNote = 36.0f,
                   float referenceHz = 440.0f)
{
    ZELaudio::PitchShifter (sampleRate, maximumPeriod, lookAhead, lowestNote, referenceHz);
}

// Runs the calls on a fresh shifter: 'a' analyses (with the period), 's' synthesises.
void callShifter (const char* calls, std::optional<int> period = 100)
{
    // Takes periods from 2 to 768, so the rows passing 1 and 769 sit just outside either end.
    ZELaudio::PitchShifter shifter (48000.0f, 768, 0, 36.0f, 440.0f);
    // An exception leaves the loop at once, so the faulty call is the last letter: in "ass" the
    // first pair is in order and the second 's' has no analysis of its own.
    for (auto* call = calls; *call != 0; ++call)
    {
        if (*call == 'a')
            shifter.analyzeSample (0.1f, period, 0.0f);
        else
            shifter.synthesizeSample (std::nullopt, 0.0f, 1.0f);
    }
}
} // namespace

// Every construction, call-order and range check of the shifter and the tuners throws
// its own type with its own text; the checks come in their documented order.
TEST (ResynthesisErrors, ThrowTheirTypeAndMessage)
{
    // NaN compares false with every number, so a plain "not positive" test would let it through;
    // infinity is positive and needs a finiteness check. Hence a row for each.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // The tuners and the shifter word a bad rate differently, so the text also tells which of them
    // refused it. A live tuner with a bad reference is expected to give the shifter's text.
    constexpr auto badRate = "sample rate must be positive and finite";
    constexpr auto missing = "settings and corrector are required";
    constexpr auto badShifter = "invalid pitch shifter configuration";
    constexpr auto badPeriod = "resynthesis period must round to at least two samples";
    constexpr auto analyseFirst = "analyzeSample must precede synthesizeSample";
    constexpr auto synthesiseNext = "synthesizeSample must follow analyzeSample";
    constexpr auto outsideHistory = "detector period outside configured history";

    struct Case
    {
        const char* name;
        std::function<void()> trigger;
        Thrown type;
        const char* message;
    };
    // Rows with several bad arguments pin the order of the checks: rate, then settings and
    // corrector, then detector. The lowest-note rows work out at 48 kHz and a 440 Hz reference
    // like this: note 150 is about 47359 Hz, a period of 1.01 samples that rounds to 1, below two;
    // note -150 is about 0.0014 Hz, some 34 million samples, above the limit of 10000000.
    const Case cases[] = {
        { "auto-tuner at 0 Hz", [] { buildAutoTuner (0.0f, true, true); }, Thrown::invalidArgument, badRate },
        { "auto-tuner at a negative rate", [] { buildAutoTuner (-1.0f, true, true); }, Thrown::invalidArgument,
          badRate },
        { "auto-tuner at a NaN rate", [=] { buildAutoTuner (nan, true, true); }, Thrown::invalidArgument, badRate },
        { "auto-tuner at an infinite rate", [=] { buildAutoTuner (inf, true, true); }, Thrown::invalidArgument,
          badRate },
        { "rate checked before settings", [] { buildAutoTuner (0.0f, false, false); }, Thrown::invalidArgument,
          badRate },
        { "auto-tuner without settings", [] { buildAutoTuner (48000.0f, false, true); }, Thrown::invalidArgument,
          missing },
        { "auto-tuner without corrector", [] { buildAutoTuner (48000.0f, true, false); }, Thrown::invalidArgument,
          missing },
        { "live tuner without detector", [] { buildLiveTuner (48000.0f, true, false); }, Thrown::invalidArgument,
          "pitch detector is required" },
        { "live tuner: settings checked before the detector", [] { buildLiveTuner (48000.0f, false, false); },
          Thrown::invalidArgument, missing },
        { "live tuner: rate checked first", [] { buildLiveTuner (-5.0f, false, false); }, Thrown::invalidArgument,
          badRate },
        { "live tuner with reference 0", [] { buildLiveTuner (48000.0f, true, true, 0.0f); }, Thrown::invalidArgument,
          badShifter },
        { "live tuner with a NaN reference", [=] { buildLiveTuner (48000.0f, true, true, nan); },
          Thrown::invalidArgument, badShifter },
        { "live tuner shifted beyond the shortest period",
          [] { buildLiveTuner (48000.0f, true, true, 440.0f, 110.0f); }, Thrown::invalidArgument, badPeriod },
        { "shifter at 0 Hz", [] { buildShifter (0.0f, 768, 0); }, Thrown::invalidArgument, badShifter },
        { "shifter at a NaN rate", [=] { buildShifter (nan, 768, 0); }, Thrown::invalidArgument, badShifter },
        { "shifter at an infinite rate", [=] { buildShifter (inf, 768, 0); }, Thrown::invalidArgument, badShifter },
        { "shifter with reference 0", [] { buildShifter (48000.0f, 768, 0, 36.0f, 0.0f); }, Thrown::invalidArgument,
          badShifter },
        { "shifter with an infinite reference", [=] { buildShifter (48000.0f, 768, 0, 36.0f, inf); },
          Thrown::invalidArgument, badShifter },
        { "maximum period 1", [] { buildShifter (48000.0f, 1, 0); }, Thrown::invalidArgument, badShifter },
        { "maximum period 1000001", [] { buildShifter (48000.0f, 1000001, 0); }, Thrown::invalidArgument, badShifter },
        { "look-ahead 1000001", [] { buildShifter (48000.0f, 768, 1000001); }, Thrown::invalidArgument, badShifter },
        { "negative look-ahead", [] { buildShifter (48000.0f, 768, -1); }, Thrown::invalidArgument, badShifter },
        { "lowest note too high for two samples", [] { buildShifter (48000.0f, 768, 0, 150.0f); },
          Thrown::invalidArgument, badPeriod },
        { "lowest note too low for the period limit", [] { buildShifter (48000.0f, 768, 0, -150.0f); },
          Thrown::invalidArgument, badPeriod },
        { "NaN lowest note", [=] { buildShifter (48000.0f, 768, 0, nan); }, Thrown::invalidArgument, badPeriod },
        { "round 1.49", [] { ZELaudio::PitchShifter::roundResynthesisPeriod (1.49f); }, Thrown::invalidArgument,
          badPeriod },
        { "round 10000001", [] { ZELaudio::PitchShifter::roundResynthesisPeriod (10000001.0f); },
          Thrown::invalidArgument, badPeriod },
        { "round NaN", [=] { ZELaudio::PitchShifter::roundResynthesisPeriod (nan); }, Thrown::invalidArgument,
          badPeriod },
        { "synthesise first", [] { callShifter ("s"); }, Thrown::logicError, analyseFirst },
        { "synthesise twice", [] { callShifter ("ass"); }, Thrown::logicError, analyseFirst },
        { "analyse twice", [] { callShifter ("aa"); }, Thrown::logicError, synthesiseNext },
        { "period 1", [] { callShifter ("a", 1); }, Thrown::invalidArgument, outsideHistory },
        { "period above the maximum", [] { callShifter ("a", 769); }, Thrown::invalidArgument, outsideHistory },
        { "a rejected period leaves nothing to synthesise",
          []
          {
              ZELaudio::PitchShifter shifter (48000.0f, 768, 0, 36.0f, 440.0f);
              // Caught here, so the exception that reaches the outer check can only come from the
              // next call. A refused analysis must not count as the first half of a pair.
              EXPECT_THROW (shifter.analyzeSample (0.1f, 0, 0.0f), std::invalid_argument);
              shifter.synthesizeSample (std::nullopt, 0.0f, 1.0f);
          },
          Thrown::logicError, analyseFirst },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectThrown (c.trigger, c.type, c.message);
    }
}

// An output pitch or formant shift beyond what two samples can carry is clamped to the
// shortest period while processing: nothing throws on the audio thread.
TEST (ResynthesisErrors, UnplaceablePeriodsAreClampedWhileProcessing)
{
    struct Case
    {
        const char* name;
        float outputPitch, formantShift, preservation;
    };
    // Far outside what can be placed: at 48 kHz note 200 would need a period of about 0.06 samples
    // and note -200 one of about 600 million. Sixty semitones are five octaves, a factor of 32.
    const Case cases[] = {
        { "output pitch 200", 200.0f, 0.0f, 1.0f },
        { "output pitch -200", -200.0f, 0.0f, 1.0f },
        { "formant shift +60", 80.0f, 60.0f, 1.0f },
        { "formant shift -60, no preservation", 40.0f, -60.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::PitchShifter shifter (48000.0f, 768, 0, 36.0f, 440.0f);
        auto largest = 0.0f;
        // The whole loop is one statement to the macro, so a throw at any sample ends the run and
        // fails the row.
        EXPECT_NO_THROW (
            for (int i = 0; i < 4800; ++i)
            {
                // The sine repeats every 2 pi / 0.0628, about 100 samples, which agrees with the
                // period of 100 reported for it.
                shifter.analyzeSample (0.3f * std::sin (0.0628f * (float) i), 100, c.formantShift);
                largest = std::max (largest, std::abs (shifter.synthesizeSample (c.outputPitch, c.formantShift,
                                                                                 c.preservation)));
            });
        EXPECT_TRUE (std::isfinite (largest));
        EXPECT_LT (largest, 30.0f); // many grains overlap at two samples, but nothing runs away
    }
}

// Construction limits that are still accepted, and the rounding of resynthesis periods
// (halves away from zero).
TEST (ResynthesisErrors, AcceptTheLimits)
{
    // Two is the smallest maximum period, as 1 is refused above. Note 36 has a period of about 734
    // samples, so the lowest note may lie well beyond the maximum period.
    EXPECT_NO_THROW (buildShifter (48000.0f, 2, 0));
    // The largest look-ahead; one more is refused above.
    EXPECT_NO_THROW (buildShifter (48000.0f, 2, 1000000));
    EXPECT_NO_THROW (buildShifter (48000.0f, 768, 0, 36.0f, 1.0e6f));

    struct Case
    {
        float x;
        int expected;
    };
    // 1.5 is the smallest value here that still reaches two samples, where 1.49 is refused. 2.5
    // must give 3, while rounding halves to even would give 2.
    const Case cases[] = { { 1.5f, 2 }, { 2.5f, 3 }, { 218.49f, 218 }, { 218.5f, 219 }, { 10000000.0f, 10000000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (ZELaudio::PitchShifter::roundResynthesisPeriod (c.x), c.expected);
    }
}
