#pragma once

#include <optional>

namespace ZELaudio
{
// What the auto-tuner hands to the resynthesis for one sample.
struct CorrectionFrame
{
    std::optional<float> outputPitch; // MIDI; nothing: keep the input pitch
    float formantShift = 0.0f;        // semitones
    float formantPreservation = 1.0f; // 0 to 1
};
} // namespace ZELaudio
