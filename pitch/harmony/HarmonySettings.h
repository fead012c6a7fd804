#pragma once

#include "pitch/harmony/HarmonySettingsBases.h"

#include <atomic>

namespace ZELaudio
{
// The pitch engine's settings for one harmony voice: the offline detector's, the
// corrector's and the auto-tuner's interfaces in one object, answered mostly with
// constants. The voice's pitch shift (its interval, semitones) and its allowed-note mask
// are written by the harmonizer; the reference pitch and the tolerance are read live from
// sources installed by the parameter push (the tuner's raw parameter values).
//
// Threading: the setters on any thread (atomic exchanges); every answer on any thread,
// the audio thread in practice (atomic loads, no lock, no allocation).
class HarmonySettings final : public DetectorNoteRangeSettings,
                              public BasicPitchCurveCorrector::Settings,
                              public TargetNoteRangeSettings
{
public:
    HarmonySettings() = default;

    static constexpr float defaultReferenceHz = 440.0f;
    static constexpr float defaultTolerance = 0.28f; // semitones
    static constexpr int allNotes = 0xfff;

    void setPitchShift (float semitones) noexcept { pitchShift.exchange (semitones); }
    // Bit n set allows pitch class n (C = 0).
    void setNoteMask (int mask) noexcept { noteMask.exchange (mask); }
    int getNoteMask() const noexcept { return noteMask.load(); }
    // Hz and semitones; null returns to the defaults above. The sources must outlive
    // every engine that reads these settings.
    void setReferenceSource (const std::atomic<float>* source) noexcept { referenceSource.exchange (source); }
    void setToleranceSource (const std::atomic<float>* source) noexcept { toleranceSource.exchange (source); }

    // Detector.
    float getPeriodicityThreshold() const override { return 0.25f; }
    float getSilenceThreshold() const override { return 0.0001f; }
    float getSpectralPeakThreshold() const override { return 0.0f; }
    // Detector and auto-tuner: the source's value, 440 without one.
    float getReferenceFrequency() const override;

    // Corrector.
    float getTransitionTime() const override { return 0.04f; }
    float getRetuneTime() const override { return 0.04f; }
    float getCorrectionAmount() const override { return 1.0f; }

    // Auto-tuner.
    float getPitchShift() const override { return pitchShift.load(); }
    float getFormantShift() const override { return 0.0f; }
    float getFormantPreservation() const override { return 1.0f; }
    NoteState getNoteState (int midiNote) const override;
    // The source's value, 0.28 without one.
    float getTolerance() const override;
    float getMinimumNoteTime() const override { return 0.0f; }
    bool isPitchShiftActive() const override { return true; }
    float getVibratoAmount() const override { return 1.0f; }
    bool isResynthesisForced() const override { return false; }
    bool isShiftInKey() const override { return true; }
    float getFormantFollowAmount() const override { return 0.0f; }
    // No delay of its own: the voices land with the dry voice, which the harmoniser
    // delays by its reported latency.
    float getOutputDelay() const override { return 0.0f; }
    float getWetGain() const override { return 1.0f; }
    float getAntiAliasShiftAmount() const override { return 0.3f; }
    float getLevelMatchAmount() const override { return 0.6f; }

protected:
    float getLowestDetectorNote() const override { return 36.0f; }
    float getHighestDetectorNote() const override { return 84.0f; }
    int getLowestTargetNote() const override { return 36; }
    int getHighestTargetNote() const override { return 84; }

private:
    std::atomic<float> pitchShift { 0.0f };
    std::atomic<int> noteMask { allNotes };
    std::atomic<const std::atomic<float>*> referenceSource { nullptr };
    std::atomic<const std::atomic<float>*> toleranceSource { nullptr };
};
} // namespace ZELaudio
