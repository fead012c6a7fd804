#pragma once

#include <memory>
#include <optional>

namespace ZELaudio
{
// Pitch-synchronous overlap-add shifter working one sample at a time, with no latency of
// its own beyond the detector's look-ahead. analyzeSample stores the input, tiles it with
// segments of exactly the detector's period and reports the pitch of the current one;
// synthesizeSample places two-period grains at the spacing of the wanted period
// (optionally keeping or shifting the formants), overlap-adds them into an output ring
// and returns one sample. Without a voiced pitch it crossfades to the plainly delayed input.
// Pitches are MIDI units (69 = the reference). The detector's whole periods are refined
// to fractions of a sample, and grains are read and placed between samples, so a note
// lands on its pitch at every sample rate. Periods are clamped to what the rings hold.
// Threading: built on the message thread; the per-sample calls on the audio thread only,
// one shifter per channel. All buffers are sized in the constructor; nothing allocates later.
class PitchShifter
{
public:
    // lookAhead: the detector's latency; lowestNote: the lowest output pitch to be made.
    // Throws std::invalid_argument "invalid pitch shifter configuration", "invalid audio
    // history capacity" or "resynthesis period must round to at least two samples".
    PitchShifter (float sampleRate, int maximumPeriod, int lookAhead, float lowestNote, float reference);
    ~PitchShifter();

    PitchShifter (const PitchShifter&) = delete;
    PitchShifter& operator= (const PitchShifter&) = delete;

    // x rounded half away from zero; throws std::invalid_argument unless 1.5 <= x <= 1e7.
    static int roundResynthesisPeriod (float x);

    // Must alternate with synthesizeSample (std::logic_error otherwise). A period outside
    // 2 to the maximum period throws std::invalid_argument. True with pitch written (the
    // pitch of the current segment pair) while it is voiced; pitch is left alone otherwise.
    bool analyzeSample (float sample, std::optional<int> detectorPeriod, float formantShift, float& pitch);
    // The same with the pitch returned.
    std::optional<float> analyzeSample (float sample, std::optional<int> detectorPeriod, float formantShift)
    {
        float pitch = 0.0f;
        if (analyzeSample (sample, detectorPeriod, formantShift, pitch))
            return pitch;
        return std::nullopt;
    }

    // outputPitch: the pitch to resynthesise at, or nothing to keep the input's.
    // formantShift in semitones, formantPreservation 0 to 1.
    float synthesizeSample (const std::optional<float>& outputPitch, float formantShift, float formantPreservation);

    // Clears the audio and the segmentation; the sample counts keep running.
    void reset();

    // Takes over other's whole state (audio, counts, segmentation, grain stream, fades);
    // other was built with the same arguments, so every buffer is copied into place.
    // Audio thread; no allocation.
    void copyStateFrom (const PitchShifter& other);

private:
    struct State;
    float grainRatio (double targetPeriod, double sourcePeriod, float formantShift, float formantPreservation) const;
    double clampedPeriod (double period) const;
    double refinePeriod (int period);
    void buildGrain (double centre, float ratio);
    void addGrainToOutput (double grainCentre, bool withLeftHalf);
    double lowestTargetPeriod (float pitch) const;
    void setTargetBound();
    void setGrainSkip (double sourcePeriod);
    void scheduleGrain (const std::optional<float>& outputPitch, bool fromPitch, float formantShift,
                        float formantPreservation);
    float mixOutputSample();
    float mixCrossfades (float value);
    float mixReturn (float value);
    void addCrossfade (int dryPosition, bool grainsIn, int counter, int length);
    void finishReturn();

    std::unique_ptr<State> state;
};
} // namespace ZELaudio
