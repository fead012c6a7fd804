#include "pitch/correct/BasicPitchCurveCorrector.h"

#include "pitch/IntegerConversion.h"

#include <juce_core/juce_core.h>

#include <cmath>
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
};

BasicPitchCurveCorrector::BasicPitchCurveCorrector (std::shared_ptr<Settings> settings, float sampleRate)
    : state (std::make_unique<State>())
{
    state->settings = std::move (settings);
    state->sampleRate = sampleRate;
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

    s.target = pitch;
    const auto steps = IntegerConversion::roundIfRepresentable (s.settings->getTransitionTime() * s.sampleRate);
    s.remainingGlideSteps = steps && *steps >= 2 ? *steps : 1;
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
    {
        const auto target = *s.target;
        if (s.remainingGlideSteps > 0)
        {
            current -= (current - target) / (float) s.remainingGlideSteps;
            --s.remainingGlideSteps;
        }
        else
        {
            // Kept as a float: a setting can make the product too large for an int.
            const auto retuneSteps = std::round (s.settings->getRetuneTime() * s.sampleRate);
            if (retuneSteps == 0.0f)
                current = target;
            else
                current -= (current - target) / retuneSteps;
        }
    }
    s.current = current;

    const auto amount = s.settings->getCorrectionAmount();
    return (1.0f - amount) * *s.input + amount * current;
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
}

void BasicPitchCurveCorrector::reset()
{
    auto& s = *state;
    s.input.reset();
    s.current.reset();
    s.target.reset();
}
} // namespace ZELaudio
