#pragma once

#include "pitch/detect/OfflinePitchDetector.h"
#include "tests/pitch/TunerTestSettings.h"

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
// transposition; the other offline-only answers are plain values too.
struct TestOfflineTunerSettings : TestTunerSettings
{
    float transposeSemitones = 0.0f;
    float cents = 0.0f;
    bool transposeInKey = false;
    bool resynthesisForced = false;
    float formantFollow = 0.0f;
    float outputDelaySeconds = 0.0f;
    float wetGain = 1.0f;
    float antiAliasShiftAmount = 0.3f;
    float levelMatchAmount = 0.6f;

    bool allows (int midiNote) const { return getNoteState (midiNote) == ZELaudio::NoteState::allowed; }

    float getPitchShift() const override { return transposeSemitones + cents * 0.01f; }
    bool isPitchShiftActive() const override { return transposeSemitones != 0.0f; }
    bool isResynthesisForced() const override { return resynthesisForced; }
    bool isShiftInKey() const override { return transposeSemitones != 0.0f && transposeInKey; }
    float getFormantFollowAmount() const override { return formantFollow; }
    float getOutputDelay() const override { return outputDelaySeconds; }
    float getWetGain() const override { return wetGain; }
    float getAntiAliasShiftAmount() const override { return antiAliasShiftAmount; }
    float getLevelMatchAmount() const override { return levelMatchAmount; }
};
