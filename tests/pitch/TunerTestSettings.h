/*
 * Supplies the tuner's settings from plain member variables, so a test steers the engine by
 * assigning to them. Each getter reads its member at the moment of the call, so a change shows at
 * the engine's next query. Nothing here is locked or atomic: write the members on the thread that
 * runs the tuner, or between runs.
 */
#pragma once

#include "pitch/tune/AutoTuner.h"

#include <array>
#include <initializer_list>

// Auto-tuner settings the tuner tests hand to the engine: plain values the test may
// change at any time, as the tuner's adapter does with its parameters.
struct TestTunerSettings : ZELaudio::AutoTuner::Settings
{
    float pitchShift = 0.0f;
    float formantShift = 0.0f;
    float formantPreservation = 1.0f;
    int lowestNote = 36;
    int highestNote = 84;
    // One entry serves its pitch class in every octave.
    std::array<ZELaudio::NoteState, 12> pitchClasses; // C = 0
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

    // The array has no initialiser of its own, so this call gives it its first defined values.
    TestTunerSettings() { allowAll(); }

    void allowAll() { pitchClasses.fill (ZELaudio::NoteState::allowed); }

    // Only the given pitch classes (0 = C) are allowed; the rest are skipped.
    void allowOnly (std::initializer_list<int> classes)
    {
        // Skipping all twelve first keeps earlier calls from adding up; an empty list leaves every
        // class skipped. The classes index the array unwrapped, so they must be 0 to 11.
        pitchClasses.fill (ZELaudio::NoteState::skipped);
        for (auto pc : classes)
            pitchClasses[(size_t) pc] = ZELaudio::NoteState::allowed;
    }

    void allowCMajor() { allowOnly ({ 0, 2, 4, 5, 7, 9, 11 }); }

    float getPitchShift() const override { return pitchShift; }
    float getFormantShift() const override { return formantShift; }
    float getFormantPreservation() const override { return formantPreservation; }
    int getLowestNote() const override { return lowestNote; }
    int getHighestNote() const override { return highestNote; }
    ZELaudio::NoteState getNoteState (int note) const override
    {
        // The second modulo brings negative notes into range: -1 gives -1, then 11, which is B; 60
        // gives 0.
        return pitchClasses[(size_t) (((note % 12) + 12) % 12)];
    }
    float getTolerance() const override { return tolerance; }
    float getMinimumNoteTime() const override { return minimumNoteTime; }
    float getReferenceFrequency() const override { return referenceHz; }
    bool isPitchShiftActive() const override { return pitchShift != 0.0f; }
    float getVibratoAmount() const override { return vibratoAmount; }
    bool isResynthesisForced() const override { return resynthesisForced; }
    bool isShiftInKey() const override { return false; }
    float getFormantFollowAmount() const override { return formantFollow; }
    float getOutputDelay() const override { return outputDelaySeconds; }
    float getWetGain() const override { return wetGain; }
    float getAntiAliasShiftAmount() const override { return antiAliasShiftAmount; }
    float getLevelMatchAmount() const override { return levelMatchAmount; }
};
