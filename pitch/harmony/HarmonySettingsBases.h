#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/tune/AutoTuner.h"

namespace ZELaudio
{
// The detector's and the auto-tuner's settings both declare getLowestNote and
// getHighestNote with the same arguments but different return types (float and int), so
// no class can override both directly. These two bases take each pair over under its own
// name; a class deriving from both answers the two interfaces as one object.

// The detector's settings with the note range renamed.
class DetectorNoteRangeSettings : public OfflinePitchDetector::Settings
{
public:
    float getLowestNote() const final { return getLowestDetectorNote(); }
    float getHighestNote() const final { return getHighestDetectorNote(); }

protected:
    // MIDI notes; the longest and shortest period the detector searches.
    virtual float getLowestDetectorNote() const = 0;
    virtual float getHighestDetectorNote() const = 0;
};

// The auto-tuner's settings with the note range renamed.
class TargetNoteRangeSettings : public AutoTuner::Settings
{
public:
    int getLowestNote() const final { return getLowestTargetNote(); }
    int getHighestNote() const final { return getHighestTargetNote(); }

protected:
    // MIDI range of the target notes.
    virtual int getLowestTargetNote() const = 0;
    virtual int getHighestTargetNote() const = 0;
};
} // namespace ZELaudio
