#pragma once

namespace ZELaudio
{
// Turns a detected pitch curve into a corrected one, one step (sample) at a time.
// Pitches are MIDI note numbers as floats. Threading: built on the message thread, then
// used by one tuner channel on the audio thread; not thread-safe.
class PitchCurveCorrector
{
public:
    virtual ~PitchCurveCorrector() = default;

    // Moves the corrected curve by steps and returns the output pitch.
    virtual float advance (int steps) = 0;
    virtual void setInputPitch (float pitch) = 0;
    virtual void setCurrentPitch (float pitch) = 0;
    virtual void setTargetPitch (float pitch) = 0;
    virtual void reset() = 0;
};
} // namespace ZELaudio
