#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace
{
struct CorrectorFixture
{
    CorrectorFixture (float sampleRate, float transitionSeconds, float retuneSeconds, float amount = 1.0f)
        : settings (std::make_shared<TestCorrectorSettings>()), corrector (settings, sampleRate)
    {
        settings->transitionSeconds = transitionSeconds;
        settings->retuneSeconds = retuneSeconds;
        settings->correctionAmount = amount;
    }

    // Output pitch after each of `steps` single steps with a steady input.
    std::vector<float> run (int steps)
    {
        std::vector<float> out;
        for (int i = 0; i < steps; ++i)
            out.push_back (corrector.advance (1));
        return out;
    }

    std::shared_ptr<TestCorrectorSettings> settings;
    ZELaudio::BasicPitchCurveCorrector corrector;
};

constexpr float pitchTolerance = 1.0e-3f; // a tenth of a cent
// Float steps along a glide of thousands of samples drift by a few ulps each.
constexpr float glideTolerance = 5.0e-3f;
} // namespace

// A new target is reached by a straight line in round(transition x rate) steps (at
// least one), exactly halfway after half of them.
TEST (BasicPitchCurveCorrector, GlidesToANewTargetInTheTransitionTime)
{
    struct Case
    {
        const char* name;
        float sampleRate, transitionSeconds;
        int expectedSteps;
    };
    const Case cases[] = {
        { "100 ms at 48 kHz", 48000.0f, 0.1f, 4800 },
        { "100 ms at 44.1 kHz", 44100.0f, 0.1f, 4410 },
        { "40 ms at 44.1 kHz", 44100.0f, 0.04f, 1764 },
        { "0.1 ms at 8 kHz jumps in one step", 8000.0f, 0.0001f, 1 },
        { "0 ms at 48 kHz jumps in one step", 48000.0f, 0.0f, 1 },
        { "negative time jumps in one step", 48000.0f, -1.0f, 1 },
    };

    constexpr float from = 60.0f, to = 62.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorrectorFixture f (c.sampleRate, c.transitionSeconds, 1.0f);
        f.corrector.setInputPitch (from);
        f.corrector.setTargetPitch (to);
        const auto out = f.run (c.expectedSteps + 10);

        for (int step = 1; step <= c.expectedSteps; ++step)
            ASSERT_NEAR (out[(size_t) step - 1], from + (to - from) * (float) step / (float) c.expectedSteps,
                         glideTolerance)
                << "at step " << step;
        if (c.expectedSteps % 2 == 0)
        {
            EXPECT_NEAR (out[(size_t) c.expectedSteps / 2 - 1], 0.5f * (from + to), glideTolerance);
        }
        // The count is exact: the target is hit on step N and not on step N - 1.
        EXPECT_FLOAT_EQ (out[(size_t) c.expectedSteps - 1], to);
        if (c.expectedSteps > 1)
        {
            EXPECT_GT (to - out[(size_t) c.expectedSteps - 2], 0.5f * (to - from) / (float) c.expectedSteps);
        }
        for (size_t i = (size_t) c.expectedSteps; i < out.size(); ++i)
            ASSERT_FLOAT_EQ (out[i], to) << "left the target after the glide";
    }
}

// After the glide each step closes 1/R of the distance, R = round(retune x rate); R = 0
// snaps to the target at once. An input movement carries the curve away first.
TEST (BasicPitchCurveCorrector, PullsBackWithTheRetuneTime)
{
    struct Case
    {
        const char* name;
        float sampleRate, retuneSeconds;
        int retuneSteps; // 0: snap
    };
    const Case cases[] = {
        { "0.1 ms at 44.1 kHz", 44100.0f, 0.0001f, 4 },
        { "15 ms at 48 kHz", 48000.0f, 0.015f, 720 },
        { "0.1 ms at 4 kHz snaps", 4000.0f, 0.0001f, 0 },
        { "0 ms snaps", 48000.0f, 0.0f, 0 },
    };

    // Pitches near 1 keep the float steps fine enough to tell R from R + 1.
    constexpr float target = 1.0f, moved = 1.0f;
    constexpr float retuneTolerance = 1.5e-4f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorrectorFixture f (c.sampleRate, 0.0f, c.retuneSeconds);
        f.corrector.setInputPitch (target);
        f.corrector.setTargetPitch (target);
        f.corrector.advance (1); // the one-step glide

        f.corrector.setInputPitch (target + moved);
        EXPECT_NEAR (f.corrector.advance (0), target + moved, pitchTolerance) << "the input did not carry the curve";

        const auto steps = c.retuneSteps == 0 ? 3 : c.retuneSteps;
        const auto out = f.run (steps);
        for (int step = 1; step <= steps; ++step)
        {
            const auto expected = c.retuneSteps == 0
                                      ? target
                                      : target + moved * std::pow (1.0f - 1.0f / (float) c.retuneSteps, (float) step);
            ASSERT_NEAR (out[(size_t) step - 1], expected, retuneTolerance) << "at step " << step;
        }
        if (c.retuneSteps > 100) // about the retune time: down to 1/e
        {
            EXPECT_NEAR ((out.back() - target) / moved, std::exp (-1.0f), 0.002f);
        }
    }
}

// The output blends input and corrected curve by the correction amount, read each call.
TEST (BasicPitchCurveCorrector, BlendsByTheCorrectionAmount)
{
    struct Case
    {
        const char* name;
        float amount, expected;
    };
    const Case cases[] = { { "amount 0 keeps the input pitch", 0.0f, 57.3f },
                           { "amount 0.25", 0.25f, 57.3f + 0.25f * (60.0f - 57.3f) },
                           { "amount 1 gives the corrected pitch", 1.0f, 60.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorrectorFixture f (48000.0f, 0.01f, 0.0f, c.amount);
        f.corrector.setInputPitch (57.3f);
        f.corrector.setTargetPitch (60.0f);
        if (c.amount == 0.0f)
        {
            for (const auto pitch : f.run (480))
                ASSERT_NEAR (pitch, 57.3f, pitchTolerance);
        }
        f.corrector.advance (480);
        EXPECT_NEAR (f.corrector.advance (1), c.expected, pitchTolerance);
    }

    CorrectorFixture f (48000.0f, 0.0f, 0.0f, 1.0f);
    f.corrector.setInputPitch (50.0f);
    f.corrector.setTargetPitch (52.0f);
    EXPECT_NEAR (f.corrector.advance (1), 52.0f, pitchTolerance);
    f.settings->correctionAmount = 0.5f;
    EXPECT_NEAR (f.corrector.advance (1), 51.0f, pitchTolerance) << "a changed amount did not act at once";
}

// The same target mid-glide lets the glide run on; a new one restarts it from where the
// curve is, over the full transition time.
TEST (BasicPitchCurveCorrector, NewTargetRestartsTheGlide)
{
    struct Case
    {
        const char* name;
        float secondTarget;
        int stepsToTarget;       // after the second call
        float pitchAfter600Steps; // of the second call
    };
    const Case cases[] = { { "same target", 62.0f, 1200, 61.5f },
                           { "new target", 64.0f, 2400, 61.75f },
                           { "new target below", 58.0f, 2400, 60.25f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorrectorFixture f (48000.0f, 0.05f, 1.0f); // 2400 steps
        f.corrector.setInputPitch (60.0f);
        f.corrector.setTargetPitch (62.0f);
        EXPECT_NEAR (f.corrector.advance (1200), 61.0f, glideTolerance);

        f.corrector.setTargetPitch (c.secondTarget);
        const auto out = f.run (c.stepsToTarget);
        EXPECT_NEAR (out[599], c.pitchAfter600Steps, glideTolerance);
        EXPECT_NEAR (out.back(), c.secondTarget, pitchTolerance);
        EXPECT_GT (std::abs (out[out.size() - 2] - c.secondTarget), 1.0e-4f) << "reached the target early";
    }
}

// Advancing by 0 only blends; reset disengages the curve so that a new input starts it.
TEST (BasicPitchCurveCorrector, StartsFromTheInputAfterReset)
{
    CorrectorFixture f (48000.0f, 0.1f, 0.015f);
    f.corrector.setInputPitch (55.0f);
    EXPECT_NEAR (f.corrector.advance (0), 55.0f, pitchTolerance) << "steps 0 need no target";
    f.corrector.setTargetPitch (57.0f);
    f.corrector.advance (2400);
    f.corrector.reset();

    f.corrector.setInputPitch (65.0f);
    f.corrector.setTargetPitch (57.0f); // the same value as before: a new glide after reset
    EXPECT_NEAR (f.corrector.advance (0), 65.0f, pitchTolerance);
    EXPECT_NEAR (f.corrector.advance (2400), 61.0f, glideTolerance);
}

TEST (BasicPitchCurveCorrector, AdvancesWithoutAllocating)
{
    CorrectorFixture f (48000.0f, 0.1f, 0.015f);
    AllocationScope scope;
    f.corrector.setInputPitch (60.0f);
    f.corrector.setTargetPitch (61.0f);
    for (int i = 0; i < 9600; ++i)
    {
        f.corrector.setInputPitch (60.0f + 0.3f * std::sin ((float) i * 0.001f));
        f.corrector.advance (1);
    }
    f.corrector.setTargetPitch (63.0f);
    f.corrector.advance (100);
    f.corrector.reset();
    EXPECT_EQ (scope.allocations(), 0);
}

namespace
{
// Settings with a change count the test moves with every change.
struct CountedCorrectorSettings final : TestCorrectorSettings
{
    std::uint32_t count = 0;
    const std::uint32_t* getChangeCount() const override { return &count; }

    void takeValuesOf (const TestCorrectorSettings& other)
    {
        const auto moved = std::memcmp (&transitionSeconds, &other.transitionSeconds, sizeof (float)) != 0
                           || std::memcmp (&retuneSeconds, &other.retuneSeconds, sizeof (float)) != 0
                           || std::memcmp (&correctionAmount, &other.correctionAmount, sizeof (float)) != 0;
        transitionSeconds = other.transitionSeconds;
        retuneSeconds = other.retuneSeconds;
        correctionAmount = other.correctionAmount;
        count += moved ? 1u : 0u;
    }
};
} // namespace

// The one-call steps the tuners use (plain, and on counted settings) give the bits of
// setInputPitch, setTargetPitch and advance (1), sample for sample, while the input wanders,
// the target jumps and every setting moves (retune times that round alike, to zero and
// back, NaN), also on a curve set without an input; and the plain one throws what the
// three calls throw.
TEST (BasicPitchCurveCorrector, OneCallStepIsTheThreeCallsBitForBit)
{
    struct Case
    {
        const char* name;
        float sampleRate, transitionSeconds, retuneSeconds, amount;
    };
    const Case cases[] = {
        { "glide then retune", 48000.0f, 0.01f, 0.015f, 1.0f },
        { "one-step glide, snap", 8000.0f, 0.0001f, 0.0f, 1.0f },
        { "partial amount", 44100.0f, 0.02f, 0.003f, 0.6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorrectorFixture threeCalls (c.sampleRate, c.transitionSeconds, c.retuneSeconds, c.amount);
        CorrectorFixture oneCall (c.sampleRate, c.transitionSeconds, c.retuneSeconds, c.amount);
        auto countedSettings = std::make_shared<CountedCorrectorSettings>();
        countedSettings->takeValuesOf (*threeCalls.settings);
        ZELaudio::BasicPitchCurveCorrector counted (countedSettings, c.sampleRate);
        auto mismatches = 0, countedMismatches = 0, missedSnaps = 0;
        for (int i = 0; i < 6000; ++i)
        {
            if (i == 700 || i == 3100)
            {
                threeCalls.corrector.reset();
                oneCall.corrector.reset();
                counted.reset();
            }
            if (i == 3100)
                counted.setCurrentPitch (50.0f);
            for (auto* f : { &threeCalls, &oneCall })
            {
                if (i == 3100) // a curve set without an input, right after the reset
                    f->corrector.setCurrentPitch (50.0f);
                if (i == 2000)
                    f->settings->retuneSeconds = c.retuneSeconds * 1.0001f; // may round to the same steps
                if (i == 2500)
                    f->settings->retuneSeconds = 0.0f;
                if (i == 2800)
                    f->settings->retuneSeconds = -0.0f;
                if (i == 4000)
                    f->settings->retuneSeconds = std::nanf ("");
                if (i == 4200)
                    f->settings->retuneSeconds = 0.04f;
                if (i == 4500)
                    f->settings->correctionAmount = 0.25f;
                if (i == 5000)
                    f->settings->transitionSeconds = 0.2f;
            }
            const auto input = 60.0f + 0.7f * std::sin ((float) i * 0.013f);
            const auto target = (float) (60 + (i / 1500) % 3);
            threeCalls.corrector.setInputPitch (input);
            threeCalls.corrector.setTargetPitch (target);
            const auto expected = threeCalls.corrector.advance (1);
            const auto actual = oneCall.corrector.advanceToward (input, target);
            if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
                ++mismatches;
            countedSettings->takeValuesOf (*threeCalls.settings);
            const auto countedStep = counted.advanceTowardCounted (input, target);
            if (std::memcmp (&expected, &countedStep, sizeof (float)) != 0)
                ++countedMismatches;
            // A retune time moved to zero snaps at once once the glide (from 1500) is over.
            if (c.amount == 1.0f && i > 2500 && i < 2800 && actual != target)
                ++missedSnaps;
        }
        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (countedMismatches, 0);
        EXPECT_EQ (missedSnaps, 0);
    }

    ZELaudio::BasicPitchCurveCorrector withoutSettings (nullptr, 48000.0f);
    EXPECT_THROW (withoutSettings.advanceToward (60.0f, 62.0f), std::logic_error);
}
