#include "pitch/correct/BasicPitchCurveCorrector.h"

#include "pitch/IntegerConversion.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace ZELaudio
{
struct BasicPitchCurveCorrector::State
{
    std::shared_ptr<Settings> settings;
    float sampleRate = 0.0f;
    int remainingGlideSteps = 0;
    std::optional<float> input, current, target;
    // The rounded retune steps of the last retune time read (NaN until one is read): the
    // rounding is a library call.
    float roundedRetuneTime = std::numeric_limits<float>::quiet_NaN();
    float roundedRetuneSteps = 0.0f;

    float retuneSteps()
    {
        // Equal times round alike (+0 and -0 both give a zero, which snaps); NaN rounds anew.
        const auto retuneTime = settings->getRetuneTime();
        if (! (retuneTime == roundedRetuneTime))
        {
            roundedRetuneTime = retuneTime;
            // Kept as a float: a setting can make the product too large for an int.
            roundedRetuneSteps = std::round (retuneTime * sampleRate);
        }
        return roundedRetuneSteps;
    }

    static int glideSteps (float transitionTime, float rate)
    {
        const auto steps = IntegerConversion::roundIfRepresentable (transitionTime * rate);
        return steps && *steps >= 2 ? *steps : 1;
    }

    // Counted: the values come from the counted* fields (see updateCounted).
    template <bool counted = false>
    void startGlide (float pitch)
    {
        target = pitch;
        remainingGlideSteps = counted ? countedGlideSteps : glideSteps (settings->getTransitionTime(), sampleRate);
    }

    // One step of the curve from value toward goal.
    template <bool counted = false>
    float step (float value, float goal)
    {
        if (remainingGlideSteps > 0)
        {
            value -= (value - goal) / (float) remainingGlideSteps;
            --remainingGlideSteps;
            return value;
        }
        const auto retune = counted ? countedRetuneSteps : retuneSteps();
        if (retune == 0.0f)
            return goal;
        return value - (value - goal) / retune;
    }

    // Settings with a change count: their values (in the forms the steps use), read again
    // when the count has moved.
    const std::uint32_t* changeCount = nullptr;
    std::uint32_t countedAt = 0;
    int countedGlideSteps = 1;
    float countedRetuneSteps = 0.0f, countedCorrectionAmount = 0.0f;
    float countedInputShare = 1.0f; // 1 - countedCorrectionAmount

    // Read first when the corrector is built.
    void updateCounted()
    {
        if (*changeCount != countedAt)
            readCounted();
    }

    __attribute__ ((noinline)) void readCounted()
    {
        countedAt = *changeCount;
        countedGlideSteps = glideSteps (settings->getTransitionTime(), sampleRate);
        countedRetuneSteps = retuneSteps();
        countedCorrectionAmount = settings->getCorrectionAmount();
        countedInputShare = 1.0f - countedCorrectionAmount;
    }
};

BasicPitchCurveCorrector::BasicPitchCurveCorrector (std::shared_ptr<Settings> settings, float sampleRate)
    : state (std::make_unique<State>())
{
    state->settings = std::move (settings);
    state->sampleRate = sampleRate;
    if (state->settings != nullptr)
        state->changeCount = state->settings->getChangeCount();
    if (state->changeCount != nullptr)
        state->readCounted();
}

bool BasicPitchCurveCorrector::countsSettingsChanges() const
{
    return state->changeCount != nullptr;
}

BasicPitchCurveCorrector::~BasicPitchCurveCorrector() = default;

void BasicPitchCurveCorrector::setInputPitch (float pitch)
{
    auto& s = *state;
    if (s.input && s.current)
        s.current = pitch - *s.input + *s.current;
    s.input = pitch;
}

void BasicPitchCurveCorrector::setCurrentPitch (float pitch)
{
    state->current = pitch;
}

void BasicPitchCurveCorrector::setTargetPitch (float pitch)
{
    auto& s = *state;
    if (s.target && *s.target == pitch)
        return;
    if (s.settings == nullptr)
        throw std::logic_error ("setTargetPitch requires settings");
    s.startGlide (pitch);
}

float BasicPitchCurveCorrector::advance (int steps)
{
    auto& s = *state;
    if (s.settings == nullptr || ! s.input || (steps > 0 && ! s.target))
        throw std::logic_error ("advance requires settings, input, and a target for positive steps");

    if (! s.current)
        s.current = s.input;

    auto current = *s.current;
    for (int i = 0; i < steps; ++i)
        current = s.step (current, *s.target);
    s.current = current;

    const auto amount = s.settings->getCorrectionAmount();
    return (1.0f - amount) * *s.input + amount * current;
}

float BasicPitchCurveCorrector::advanceToward (float pitch, float target)
{
    auto& s = *state;
    // As setInputPitch.
    if (s.input && s.current)
        s.current = pitch - *s.input + *s.current;
    s.input = pitch;

    // The errors of setTargetPitch, then advance (1).
    if (s.settings == nullptr)
    {
        if (! s.target || *s.target != target)
            throw std::logic_error ("setTargetPitch requires settings");
        throw std::logic_error ("advance requires settings, input, and a target for positive steps");
    }

    // As setTargetPitch.
    if (! s.target || *s.target != target)
        s.startGlide (target);

    // As advance (1). The engaged target (an equal one of the other zero's sign is kept, as
    // setTargetPitch keeps it).
    const auto current = s.step (s.current ? *s.current : pitch, *s.target);
    s.current = current;

    const auto amount = s.settings->getCorrectionAmount();
    return (1.0f - amount) * pitch + amount * current;
}

float BasicPitchCurveCorrector::advanceTowardCounted (float pitch, float target)
{
    auto& s = *state;
    jassert (s.changeCount != nullptr);
    s.updateCounted();
    // As advanceToward, with settings present: the curve carried along by the input's move.
    auto curve = pitch;
    if (s.current)
        curve = s.input ? pitch - *s.input + *s.current : *s.current;
    s.input = pitch;
    if (! s.target || *s.target != target)
        s.startGlide<true> (target);
    const auto current = s.step<true> (curve, *s.target);
    s.current = current;
    return s.countedInputShare * pitch + s.countedCorrectionAmount * current;
}

void BasicPitchCurveCorrector::copyStateFrom (const BasicPitchCurveCorrector& other)
{
    auto& s = *state;
    const auto& o = *other.state;
    jassert (s.settings == o.settings && s.sampleRate == o.sampleRate);
    s.remainingGlideSteps = o.remainingGlideSteps;
    s.input = o.input;
    s.current = o.current;
    s.target = o.target;
    s.roundedRetuneTime = o.roundedRetuneTime;
    s.roundedRetuneSteps = o.roundedRetuneSteps;
    s.countedAt = o.countedAt;
    s.countedGlideSteps = o.countedGlideSteps;
    s.countedRetuneSteps = o.countedRetuneSteps;
    s.countedCorrectionAmount = o.countedCorrectionAmount;
    s.countedInputShare = o.countedInputShare;
}

void BasicPitchCurveCorrector::reset()
{
    auto& s = *state;
    s.input.reset();
    s.current.reset();
    s.target.reset();
}
} // namespace ZELaudio
