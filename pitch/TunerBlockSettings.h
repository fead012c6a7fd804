#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/tune/AutoTuner.h"

#include <array>
#include <cstdint>
#include <memory>

// The tuner and corrector settings of one engine held still for a block: refresh reads
// every value from the sources once, and the per-sample reads of all channels return
// what it read (note switches of MIDI notes 0 to 127; other notes are asked of the source).
// The change count moves on a refresh that read any value different (by its bits).
// Threading: built on the message thread (it reads once then); refresh and every read on
// the audio thread by the engine's one owner. No allocation, no lock.
class TunerBlockSettings final : public ZELaudio::AutoTuner::Settings,
                                 public ZELaudio::BasicPitchCurveCorrector::Settings
{
public:
    TunerBlockSettings (std::shared_ptr<ZELaudio::AutoTuner::Settings> tuning,
                        std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> correcting);

    void refresh();

    const std::uint32_t* getChangeCount() const override { return &changeCount; }

    float getPitchShift() const override { return pitchShift; }
    float getFormantShift() const override { return formantShift; }
    float getFormantPreservation() const override { return formantPreservation; }
    int getLowestNote() const override { return lowestNote; }
    int getHighestNote() const override { return highestNote; }
    ZELaudio::NoteState getNoteState (int midiNote) const override;
    float getTolerance() const override { return tolerance; }
    float getMinimumNoteTime() const override { return minimumNoteTime; }
    float getReferenceFrequency() const override { return referenceFrequency; }
    bool isPitchShiftActive() const override { return pitchShiftActive; }
    float getVibratoAmount() const override { return vibratoAmount; }
    bool isResynthesisForced() const override { return resynthesisForced; }
    bool isShiftInKey() const override { return shiftInKey; }
    float getFormantFollowAmount() const override { return formantFollowAmount; }
    float getOutputDelay() const override { return outputDelay; }
    float getWetGain() const override { return wetGain; }
    float getAntiAliasShiftAmount() const override { return antiAliasShiftAmount; }
    float getLevelMatchAmount() const override { return levelMatchAmount; }

    float getTransitionTime() const override { return transitionTime; }
    float getRetuneTime() const override { return retuneTime; }
    float getCorrectionAmount() const override { return correctionAmount; }

private:
    const std::shared_ptr<ZELaudio::AutoTuner::Settings> tuner;
    const std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> corrector;

    float pitchShift = 0.0f, formantShift = 0.0f, formantPreservation = 1.0f;
    int lowestNote = 0, highestNote = 127;
    std::array<ZELaudio::NoteState, 128> noteStates {};
    float tolerance = 0.0f, minimumNoteTime = 0.0f, referenceFrequency = 440.0f;
    bool pitchShiftActive = false, resynthesisForced = false, shiftInKey = false;
    float vibratoAmount = 1.0f, formantFollowAmount = 0.0f, outputDelay = 0.0f, wetGain = 1.0f;
    float antiAliasShiftAmount = 0.0f, levelMatchAmount = 0.0f;
    float transitionTime = 0.0f, retuneTime = 0.0f, correctionAmount = 1.0f;
    std::uint32_t changeCount = 0;
};
