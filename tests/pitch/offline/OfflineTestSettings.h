#pragma once

#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/tune/AutoTuner.h"

#include <array>

// Detector settings of the look-ahead tests: plain values the test may change at any
// time, as the tuner's adapter does with its parameters.
struct TestOfflineDetectorSettings : ZELaudio::OfflinePitchDetector::Settings
{
    float periodicityThreshold = 0.25f;
    float silenceThreshold = 0.0001f;
    float lowestNote = 30.0f;
    float highestNote = 90.0f;
    float referenceHz = 440.0f;
    float spectralPeakThreshold = 0.0f;

    float getPeriodicityThreshold() const override { return periodicityThreshold; }
    float getSilenceThreshold() const override { return silenceThreshold; }
    float getLowestNote() const override { return lowestNote; }
    float getHighestNote() const override { return highestNote; }
    float getReferenceFrequency() const override { return referenceHz; }
    float getSpectralPeakThreshold() const override { return spectralPeakThreshold; }
};

// Auto-tuner settings answering as the tuner stage's adapter does: the shift is
// transposition plus cents, and it is active (and may snap to the key) only with a
// transposition. Notes are allowed by pitch class.
struct TestTunerSettings : ZELaudio::AutoTuner::Settings
{
    float transposeSemitones = 0.0f;
    float cents = 0.0f;
    bool transposeInKey = false;
    float formantShift = 0.0f;
    float formantPreservation = 1.0f;
    int lowestNote = 36;
    int highestNote = 84;
    std::array<bool, 12> allowed { true, true, true, true, true, true, true, true, true, true, true, true };
    float tolerance = 0.28f;
    float minimumNoteTime = 0.005f;
    float referenceHz = 440.0f;
    float vibratoAmount = 1.0f;
    bool resynthesisForced = false;
    float formantFollow = 0.0f;
    float outputDelaySeconds = 0.0f;
    float wetGain = 1.0f;
    float antiAliasShiftAmount = 0.3f;
    float levelMatchAmount = 0.6f;

    void allowOnly (std::initializer_list<int> pitchClasses)
    {
        allowed.fill (false);
        for (const auto pitchClass : pitchClasses)
            allowed[(size_t) pitchClass] = true;
    }
    void useCMajor() { allowOnly ({ 0, 2, 4, 5, 7, 9, 11 }); }

    float getPitchShift() const override { return transposeSemitones + cents * 0.01f; }
    float getFormantShift() const override { return formantShift; }
    float getFormantPreservation() const override { return formantPreservation; }
    int getLowestNote() const override { return lowestNote; }
    int getHighestNote() const override { return highestNote; }
    ZELaudio::NoteState getNoteState (int midiNote) const override
    {
        return static_cast<ZELaudio::NoteState> (allowed[(size_t) (((midiNote % 12) + 12) % 12)] ? 0 : 1);
    }
    float getTolerance() const override { return tolerance; }
    float getMinimumNoteTime() const override { return minimumNoteTime; }
    float getReferenceFrequency() const override { return referenceHz; }
    bool isPitchShiftActive() const override { return transposeSemitones != 0.0f; }
    float getVibratoAmount() const override { return vibratoAmount; }
    bool isResynthesisForced() const override { return resynthesisForced; }
    bool isShiftInKey() const override { return transposeSemitones != 0.0f && transposeInKey; }
    float getFormantFollowAmount() const override { return formantFollow; }
    float getOutputDelay() const override { return outputDelaySeconds; }
    float getWetGain() const override { return wetGain; }
    float getAntiAliasShiftAmount() const override { return antiAliasShiftAmount; }
    float getLevelMatchAmount() const override { return levelMatchAmount; }
};
