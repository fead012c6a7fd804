/*
 * Checks that bad construction arguments, non-finite samples and corrector calls without their
 * preconditions are refused with a given exception type and message. A table holds one trigger per
 * row, and a single loop hands it to expectThrown with what is expected. Two helpers cover the
 * repeated sequences: one feeds a detector a good sample before the one under test, the other
 * prepares a corrector with chosen parts left out and then advances it.
 */
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/BuiltinPitchDetector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "tests/pitch/PitchTestSettings.h"

#include "tests/support/ExpectThrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

namespace
{
std::shared_ptr<TestDetectorSettings> detectorSettings()
{
    return std::make_shared<TestDetectorSettings>();
}

void feedDetector (float sample)
{
    ZELaudio::LivePitchDetector detector (detectorSettings(), 48000.0f);
    // A finite sample first, so the one under test reaches a detector that is already running.
    detector.processSample (0.25f);
    detector.processSample (sample);
}

// Sets what is given, then advances a fresh corrector.
void advanceCorrector (bool withSettings, std::optional<float> input, std::optional<float> target, int steps)
{
    // Null settings must get through construction, as the rows without settings expect their error
    // from a later call.
    ZELaudio::BasicPitchCurveCorrector corrector (withSettings ? std::make_shared<TestCorrectorSettings>() : nullptr,
                                                  48000.0f);
    // The order decides which call throws. Without settings, a target of 62 makes setTargetPitch
    // throw before advance is reached; with no target that call is skipped and advance reports the
    // missing settings.
    if (input)
        corrector.setInputPitch (*input);
    if (target)
        corrector.setTargetPitch (*target);
    // An input is required even for 0 steps, a target for positive steps, so the rows vary the
    // step count as well as what was set.
    corrector.advance (steps);
}
} // namespace

// Every construction and call-order check of the detector and the corrector throws its
// own type with its own text.
TEST (PitchEngineErrors, ThrowTheirTypeAndMessage)
{
    // NaN compares false with any number, so a check such as rate <= 0 would let it through, and
    // positive infinity passes that check as well. Hence both have rows beside zero and a negative
    // rate.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto badConfiguration = "invalid pitch detector configuration";
    constexpr auto badSample = "pitch detector requires finite samples";
    constexpr auto badAdvance = "advance requires settings, input, and a target for positive steps";

    struct Case
    {
        const char* name;
        // Wrapped in a function so that the throwing code runs inside expectThrown; run while the
        // table is being built, it would end the test before the loop.
        std::function<void()> trigger;
        Thrown type;
        const char* message;
    };

    const Case cases[] = {
        { "detector without settings", [] { ZELaudio::BuiltinPitchDetector (nullptr, 48000.0f, 0); },
          Thrown::invalidArgument, badConfiguration },
        { "detector at 0 Hz", [] { ZELaudio::BuiltinPitchDetector (detectorSettings(), 0.0f, 0); },
          Thrown::invalidArgument, badConfiguration },
        { "detector at a negative rate", [] { ZELaudio::BuiltinPitchDetector (detectorSettings(), -48000.0f, 0); },
          Thrown::invalidArgument, badConfiguration },
        { "detector at a NaN rate", [=] { ZELaudio::BuiltinPitchDetector (detectorSettings(), nan, 0); },
          Thrown::invalidArgument, badConfiguration },
        { "detector at an infinite rate", [=] { ZELaudio::BuiltinPitchDetector (detectorSettings(), inf, 0); },
          Thrown::invalidArgument, badConfiguration },
        { "detector with block size -1", [] { ZELaudio::BuiltinPitchDetector (detectorSettings(), 48000.0f, -1); },
          Thrown::invalidArgument, badConfiguration },
        { "detector with block size 16777217",
          [] { ZELaudio::BuiltinPitchDetector (detectorSettings(), 48000.0f, 16777217); }, Thrown::invalidArgument,
          badConfiguration },
        { "detector with the smallest int block size",
          [] { ZELaudio::BuiltinPitchDetector (detectorSettings(), 48000.0f, std::numeric_limits<int>::min()); },
          Thrown::invalidArgument, badConfiguration },
        { "live detector without settings", [] { ZELaudio::LivePitchDetector (nullptr, 48000.0f); },
          Thrown::invalidArgument, badConfiguration },
        { "live detector at 0 Hz", [] { ZELaudio::LivePitchDetector (detectorSettings(), 0.0f); },
          Thrown::invalidArgument, badConfiguration },
        { "NaN sample", [=] { feedDetector (nan); }, Thrown::invalidArgument, badSample },
        { "positive infinite sample", [=] { feedDetector (inf); }, Thrown::invalidArgument, badSample },
        { "negative infinite sample", [=] { feedDetector (-inf); }, Thrown::invalidArgument, badSample },
        { "target without settings", [] { advanceCorrector (false, 60.0f, 62.0f, 0); }, Thrown::logicError,
          "setTargetPitch requires settings" },
        { "advance without settings", [] { advanceCorrector (false, 60.0f, {}, 0); }, Thrown::logicError,
          badAdvance },
        { "advance without input", [] { advanceCorrector (true, {}, 60.0f, 1); }, Thrown::logicError, badAdvance },
        { "advance by 0 without input", [] { advanceCorrector (true, {}, {}, 0); }, Thrown::logicError, badAdvance },
        { "advance by 1 without target", [] { advanceCorrector (true, 60.0f, {}, 1); }, Thrown::logicError,
          badAdvance },
        { "advance after reset",
          []
          {
              ZELaudio::BasicPitchCurveCorrector corrector (std::make_shared<TestCorrectorSettings>(), 48000.0f);
              corrector.setInputPitch (60.0f);
              corrector.setTargetPitch (62.0f);
              // Input and target are set, so this call has what it needs. After reset() the next
              // one is expected to fail like that of a corrector given no pitches, so a caller
              // must set them again.
              corrector.advance (10);
              corrector.reset();
              corrector.advance (1);
          },
          Thrown::logicError, badAdvance },
    };

    for (const auto& c : cases)
    {
        // Names the row in a failure, since the rows share one call below and several expect the
        // same message.
        SCOPED_TRACE (c.name);
        expectThrown (c.trigger, c.type, c.message);
    }
}
