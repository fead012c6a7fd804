#pragma once

#include "pitch/correct/PitchCurveCorrector.h"

#include <cstdint>
#include <memory>

namespace ZELaudio
{
// Glides linearly to a new target over the transition time, then pulls the curve toward
// the target with a one-pole law of time constant retune time; the correction amount
// blends the corrected curve with the input. Input movements carry the corrected curve
// along, so short movements survive for about the retune time.
// Threading as PitchCurveCorrector; no allocation after construction.
class BasicPitchCurveCorrector final : public PitchCurveCorrector
{
public:
    // Read on every step; implementations must be cheap and must not block.
    class Settings
    {
    public:
        virtual ~Settings() = default;
        // Seconds of the linear glide to a new target.
        virtual float getTransitionTime() const = 0;
        // Seconds; time constant of the pull toward the target after the glide; 0 snaps.
        virtual float getRetuneTime() const = 0;
        // 0 to 1: share of the corrected curve in the output.
        virtual float getCorrectionAmount() const = 0;
        // A count that moves whenever a value above may have changed, so the corrector reads
        // them again only when it moves; null (the default) when they may change at any time
        // and are read on every use. Asked once, when the corrector is built; the count lives
        // as long as the settings.
        virtual const std::uint32_t* getChangeCount() const { return nullptr; }
    };

    // settings may be null: setTargetPitch and advance then throw std::logic_error.
    BasicPitchCurveCorrector (std::shared_ptr<Settings> settings, float sampleRate);
    ~BasicPitchCurveCorrector() override;

    BasicPitchCurveCorrector (const BasicPitchCurveCorrector&) = delete;
    BasicPitchCurveCorrector& operator= (const BasicPitchCurveCorrector&) = delete;

    // Throws std::logic_error without settings or input, or for steps > 0 without a target.
    float advance (int steps) override;
    void setInputPitch (float pitch) override;
    void setCurrentPitch (float pitch) override;
    // Restarts the glide unless pitch equals the engaged target. Throws std::logic_error
    // without settings.
    void setTargetPitch (float pitch) override;
    // Disengages input, current and target.
    void reset() override;

    // setInputPitch (pitch), setTargetPitch (target) and advance (1) in one call, with the
    // same results and errors: the tuners' step for every sample with a target.
    float advanceToward (float pitch, float target);
    // advanceToward for settings with a change count (see countsSettingsChanges): their
    // values are read again only when the count has moved.
    float advanceTowardCounted (float pitch, float target);
    // True when the settings keep a change count.
    bool countsSettingsChanges() const;

    // Takes over other's glide and curve; both were built with the same settings and rate.
    // Audio thread; no allocation.
    void copyStateFrom (const BasicPitchCurveCorrector& other);

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace ZELaudio
