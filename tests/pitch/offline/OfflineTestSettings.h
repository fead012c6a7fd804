#pragma once

#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"

// Auto-tuner settings answering as the tuner stage's adapter does: the shift is
// transposition plus cents, and it is active (and may snap to the key) only with a
// transposition.
struct TestOfflineTunerSettings : TestTunerSettings
{
    float transposeSemitones = 0.0f;
    float cents = 0.0f;
    bool transposeInKey = false;

    bool allows (int midiNote) const { return getNoteState (midiNote) == ZELaudio::NoteState::allowed; }

    float getPitchShift() const override { return transposeSemitones + cents * 0.01f; }
    bool isPitchShiftActive() const override { return transposeSemitones != 0.0f; }
    bool isShiftInKey() const override { return transposeSemitones != 0.0f && transposeInKey; }
};
