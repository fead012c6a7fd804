#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/correct/PitchCurveCorrector.h"
#include "pitch/tune/CorrectionFrame.h"
#include "pitch/tune/NoteState.h"
#include "pitch/tune/Tuner.h"
#include "pitch/tune/VibratoTracker.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace ZELaudio
{
// The note logic both tuners share: picks the target note for the detected pitch
// (allowed notes, tolerance, minimum note time), separates vibrato from the pitch centre
// so that it survives correction, drives the pitch-curve corrector and builds the frame
// the resynthesis follows. Pitches are MIDI note numbers as floats.
// Threading: built on the message thread, then used by one channel on the audio thread;
// the settings are read on every sample. Not thread-safe; no allocation after construction.
class AutoTuner : public Tuner
{
public:
    // Read on the audio thread every sample; implementations must be cheap and must not block.
    class Settings
    {
    public:
        virtual ~Settings() = default;
        // Semitones added to the corrected pitch.
        virtual float getPitchShift() const = 0;
        // Semitones of formant shift in the resynthesis.
        virtual float getFormantShift() const = 0;
        // 0 to 1: how far the grain length keeps the source formants.
        virtual float getFormantPreservation() const = 0;
        // MIDI range of the target notes.
        virtual int getLowestNote() const = 0;
        virtual int getHighestNote() const = 0;
        virtual NoteState getNoteState (int midiNote) const = 0;
        // Semitones a new note must be nearer than the current one before the target switches.
        virtual float getTolerance() const = 0;
        // Seconds a note must last before another may take over.
        virtual float getMinimumNoteTime() const = 0;
        // Hz of MIDI note 69 now.
        virtual float getReferenceFrequency() const = 0;
        // The following are read by the offline tuner only.
        virtual bool isPitchShiftActive() const = 0;
        // Share of the detected vibrato put back on the corrected pitch.
        virtual float getVibratoAmount() const = 0;
        virtual bool isResynthesisForced() const = 0;
        virtual bool isShiftInKey() const = 0;
        virtual float getFormantFollowAmount() const = 0;
        // Seconds.
        virtual float getOutputDelay() const = 0;
        virtual float getWetGain() const = 0;
        virtual float getAntiAliasShiftAmount() const = 0;
        virtual float getLevelMatchAmount() const = 0;
        // A count that moves whenever a value above may have changed (note switches of MIDI
        // notes 0 to 127 included), so the tuner reads them again only when it moves; null
        // (the default) when they may change at any time and are read on every use. Asked
        // once, when the tuner is built; the count lives as long as the settings.
        virtual const std::uint32_t* getChangeCount() const { return nullptr; }
    };

    // Throws std::invalid_argument "sample rate must be positive and finite", then
    // "settings and corrector are required".
    AutoTuner (float sampleRate, std::shared_ptr<Settings> settings, std::shared_ptr<PitchCurveCorrector> corrector);
    ~AutoTuner() override;

    AutoTuner (const AutoTuner&) = delete;
    AutoTuner& operator= (const AutoTuner&) = delete;

    // Clears the vibrato analysis, the last target, the current note and the candidate age;
    // the corrector restarts with the next correction.
    void reset() override;

    // The allowed note nearest to pitch (a tie goes to the lower note), after resolving
    // notes marked to resolve upward or downward; nothing outside the note range.
    std::optional<int> findAllowedNote (float pitch) const;

    // Once per sample: the note to correct to, kept until another allowed note has been
    // nearer by the tolerance (and, once the first note has lasted the minimum note
    // time, for the minimum note time).
    std::optional<float> selectTargetNote (const std::optional<float>& pitch);
    // The same into target (cheaper per sample than a returned optional).
    void selectTargetNote (const std::optional<float>& pitch, std::optional<float>& target);

    // findAllowedNote for a second pitch in the same sample, after selectTargetNote found
    // a note: answered from the note table that call read, and kept while the pitch and
    // the table stay the same.
    std::optional<int> findAllowedNoteFromTable (float pitch);

    // Once per sample: the corrected pitch (with the vibrato put back) for pitch and target.
    CorrectionFrame computeCorrection (const std::optional<float>& pitch, const std::optional<float>& target);
    // The same into frame, every field written.
    void computeCorrection (const std::optional<float>& pitch, const std::optional<float>& target,
                            CorrectionFrame& frame);

    // Semitones to add to a pitch analysed against the build reference to express it
    // against the current reference (at least 415 Hz).
    float getReferenceOffset();

    // Takes over other's note decisions, caches and vibrato analysis; other was built with
    // the same rate and settings. The corrector is not copied here: its owner copies it.
    // Audio thread; no allocation.
    void copyStateFrom (const AutoTuner& other);

protected:
    // computeCorrection with the formant shift the caller has read for this sample.
    void computeCorrection (const std::optional<float>& pitch, const std::optional<float>& target,
                            float formantShift, CorrectionFrame& frame);
    // selectTargetNote into target, then computeCorrection of pitch and target with
    // formantShift into frame, in one call.
    void tuneSample (const std::optional<float>& pitch, float formantShift, std::optional<float>& target,
                     CorrectionFrame& frame);

    const float sampleRate;
    const std::shared_ptr<Settings> settings;
    // Hz the detector and the resynthesis were built with; set by the derived tuner.
    float buildReference = 440.0f;

private:
    // The values read every sample, taken from settings with a change count.
    struct CountedValues
    {
        int lowestNote = 0, highestNote = 0;
        float minimumNoteTime = 0.0f, tolerance = 0.0f, referenceFrequency = 0.0f;
        float vibratoAmount = 0.0f, formantPreservation = 0.0f, formantShift = 0.0f;
    };
    // Reads countedValues (and the count) again.
    void updateCountedValues();
    // The reference of countedValues, read again when the count has moved.
    float countedReference();
    float updateReferenceOffset (float reference);

    // The bodies of selectTargetNote and computeCorrection, inlined into tuneSample; counted:
    // the settings' values come from countedValues (read again when the count moves).
    template <bool counted>
    void selectTarget (const std::optional<float>& pitch, std::optional<float>& target);
    template <bool counted>
    void correct (const std::optional<float>& pitch, const std::optional<float>& target, float formantShift,
                  CorrectionFrame& frame);
    // True with note written when an allowed note is found.
    template <bool counted>
    bool findAllowedNoteCached (float pitch, int& note);
    bool findAllowedNoteAnew (float pitch, int lowest, int highest, int& note);
    int candidateAge() const;
    void updateDecidedAnswers (int highest);

    static constexpr int stateRefreshInterval = 64;
    std::array<NoteState, 128> noteStates {};
    int statesLowest = -1, statesHighest = -1, statesAge = 0;
    std::uint32_t statesGeneration = 0; // counts the table's changes
    std::uint32_t statesCount = 0;      // the settings' change count when the table was read
    bool tableInUse = false;            // the last range read fitted the table, which holds it
    bool tableLookupValid = false;
    float tableLookupPitch = 0.0f;
    std::uint32_t tableLookupGeneration = 0;
    std::optional<int> tableLookupNote;
    bool decisionValid = false;
    int decisionFloor = 0;
    std::optional<int> decisionLow, decisionInside, decisionHigh;
    // Between the two whole notes: the nearest unskipped note above and below, and what
    // each resolves to (the choice between them depends on the pitch alone).
    std::optional<int> noteAbove, noteBelow, resolvedAbove, resolvedBelow;
    // The decided pair's answers for pitches from decidedLow up to (not including)
    // decidedHigh (empty while nothing is decided); -1 stands for no note.
    float decidedLow = 0.0f, decidedHigh = 0.0f;
    int answerAtLow = -1, answerInside = -1;
    // When the answer inside hangs on the pitch: the nearer of the two candidates.
    bool insideSplit = false;
    float splitAbove = 0.0f, splitBelow = 0.0f;
    int answerAbove = -1, answerBelow = -1;

    float cachedReference = 0.0f;
    float cachedOffset = 0.0f;

    std::shared_ptr<PitchCurveCorrector> corrector;
    BasicPitchCurveCorrector* const basicCorrector; // the corrector when it is one, called directly
    bool correctorNeedsReset = true;

    const std::uint32_t* const changeCount; // the settings' change count, or null
    // Both the tuner's and the corrector's settings count their changes.
    const bool settingsCounted;
    std::uint32_t countedValuesCount = 0;
    CountedValues countedValues;

    std::optional<int> currentNote;
    std::optional<int> candidateNote;
    // The candidate's age (while aged) is the target searches since candidateSince, counted
    // by searches (up to the largest int).
    std::int64_t searches = 0, candidateSince = 0;
    bool candidateAged = false;
    std::optional<int> currentNoteAge;
    bool minimumTimeReached = false;
    std::optional<float> lastTarget;

    VibratoTracker vibratoTracker;
    float vibratoAmount = 1.0f;
    // Counted: the smoothing has reached a fixed point for countedValues.vibratoAmount.
    bool vibratoAmountSettled = false;
    const float vibratoSmoothing;
};
} // namespace ZELaudio
