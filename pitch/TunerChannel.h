#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/offline/OfflineTuner.h"
#include "pitch/tune/LiveTuner.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// One tuned channel of a tuner engine: its pitch-curve corrector and exactly one tuner,
// live or offline as the flag says. Built on the message thread, used by the audio thread.
struct TunerChannel
{
    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector> corrector;
    std::unique_ptr<ZELaudio::LiveTuner> liveTuner;
    std::unique_ptr<ZELaudio::OfflineTuner> offlineTuner;
    bool offline = false;

    // Audio thread: one sample of this channel; mono is the detector's input, period its
    // answer for it; offlineSettings the block's settings of an offline tuner (read by
    // its readBlockSettings). Throws what the tuner throws.
    float processSample (float sample, float mono, std::optional<int> period,
                         const ZELaudio::OfflineTuner::BlockSettings& offlineSettings)
    {
        return offline ? offlineTuner->processSample (sample, mono, period, offlineSettings)
                       : liveTuner->processSample (sample, period);
    }

    // Audio thread: takes over other's corrector and live tuner state (both live channels of
    // one engine, built alike). No allocation.
    void copyStateFrom (const TunerChannel& other)
    {
        jassert (! offline && ! other.offline);
        corrector->copyStateFrom (*other.corrector);
        liveTuner->copyStateFrom (*other.liveTuner);
    }

    std::optional<float> getLastAnalysedPitch() const
    {
        return offline ? offlineTuner->getLastAnalysedPitch() : liveTuner->getLastAnalysedPitch();
    }

    std::optional<float> getLastTargetNote() const
    {
        return offline ? offlineTuner->getLastTargetNote() : liveTuner->getLastTargetNote();
    }
};
