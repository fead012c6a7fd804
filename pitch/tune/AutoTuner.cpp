/*
 * Turns the detected pitch of each sample into a target note and a corrected output pitch with its
 * formant values. A sample first goes through selectTarget, which finds the nearest allowed note
 * and holds the current one against brief changes, then through correct, which splits off the
 * vibrato, moves the pitch toward the target and adds the scaled vibrato back. tuneSample runs
 * both steps; selectTargetNote and computeCorrection run one each and advance the time counts by
 * one step per call. Settings that offer a change count are copied into countedValues and read
 * again when the count moves, while other settings are asked directly. Note states are kept in a
 * table, and the note decision is kept for the current pair of neighbouring whole notes.
 */
#include "pitch/tune/AutoTuner.h"

#include "pitch/IntegerConversion.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ZELaudio
{
namespace
{
// Lower limit for the reference used in the offset: any positive reference below it gives the same
// offset as 415 Hz.
constexpr float lowestReferenceHz = 415.0f;

// Checks all constructor arguments from the initializer of sampleRate. This has to happen before
// the other initializers move the two pointers away and dereference settings, so sampleRate must
// stay initialised ahead of them.
float checkedSampleRate (float sampleRate, const void* settings, const void* corrector)
{
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0f)
        throw std::invalid_argument ("sample rate must be positive and finite");
    if (settings == nullptr || corrector == nullptr)
        throw std::invalid_argument ("settings and corrector are required");
    return sampleRate;
}

// An empty age stays empty, meaning there is no note to time. The increment saturates, so a very
// long note cannot overflow the count.
void countUp (std::optional<int>& age)
{
    if (age)
        *age = IntegerConversion::incrementSaturating (*age);
}
} // namespace

// basicCorrector is null when the corrector is of another type, and correct then uses the general
// interface. settingsCounted needs a change count and, with a basic corrector, one that counts
// changes too. vibratoSmoothing is a one-pole coefficient with a time constant of 0.05 s: at 48000
// Hz it is 1 - exp(-1/2400), about 0.00042 per sample.
AutoTuner::AutoTuner (float rate, std::shared_ptr<Settings> tunerSettings,
                      std::shared_ptr<PitchCurveCorrector> pitchCorrector)
    : sampleRate (checkedSampleRate (rate, tunerSettings.get(), pitchCorrector.get())),
      settings (std::move (tunerSettings)), corrector (std::move (pitchCorrector)),
      basicCorrector (dynamic_cast<BasicPitchCurveCorrector*> (corrector.get())),
      changeCount (settings->getChangeCount()),
      settingsCounted (changeCount != nullptr && (basicCorrector == nullptr || basicCorrector->countsSettingsChanges())),
      vibratoTracker (rate), vibratoSmoothing (1.0f - std::exp (-1.0f / (rate * 0.05f)))
{
    // Fills countedValues before first use, so that later comparisons of the count have a real
    // earlier reading to compare with.
    if (changeCount != nullptr)
    {
        updateCountedValues();
    }
}

// Out of line: runs when the count moves only.
__attribute__ ((noinline)) void AutoTuner::updateCountedValues()
{
    // The count is taken before the values. If it moves while the getters run, the next comparison
    // sees a difference and reads them all again.
    countedValuesCount = *changeCount;
    const auto& s = *settings;
    countedValues.lowestNote = s.getLowestNote();
    countedValues.highestNote = s.getHighestNote();
    countedValues.minimumNoteTime = s.getMinimumNoteTime();
    countedValues.tolerance = s.getTolerance();
    countedValues.referenceFrequency = s.getReferenceFrequency();
    countedValues.vibratoAmount = s.getVibratoAmount();
    countedValues.formantPreservation = s.getFormantPreservation();
    countedValues.formantShift = s.getFormantShift();
    // The counted fast answers hold for the table's range only.
    if (countedValues.lowestNote != statesLowest || countedValues.highestNote != statesHighest)
        decidedHigh = decidedLow;
    // The amount may have moved, so correct has to resume its smoothing steps toward it.
    vibratoAmountSettled = false;
}

AutoTuner::~AutoTuner() = default;

// Forgets the held note and restarts the vibrato analysis. The corrector is only marked here and
// is reset by correct at the next sample that has both a pitch and a target. candidateNote keeps
// its value, but clearing candidateAged stops its old start time from counting as elapsed time.
void AutoTuner::reset()
{
    vibratoTracker.restart();
    lastTarget.reset();
    currentNote.reset();
    candidateAged = false;
    correctorNeedsReset = true;
}

// Copies plain values field by field. The caches may be taken over together with their counts only
// because both tuners read the same settings object, which the assertion checks in debug builds.
// The corrector's own state is not copied here, only whether it still needs a reset. A new state
// member has to be added to this list as well.
void AutoTuner::copyStateFrom (const AutoTuner& other)
{
    jassert (other.sampleRate == sampleRate && other.settings == settings
             && other.vibratoSmoothing == vibratoSmoothing);
    buildReference = other.buildReference;
    noteStates = other.noteStates;
    statesLowest = other.statesLowest;
    statesHighest = other.statesHighest;
    statesAge = other.statesAge;
    statesGeneration = other.statesGeneration;
    statesCount = other.statesCount;
    tableInUse = other.tableInUse;
    tableLookupValid = other.tableLookupValid;
    tableLookupPitch = other.tableLookupPitch;
    tableLookupGeneration = other.tableLookupGeneration;
    tableLookupNote = other.tableLookupNote;
    decisionValid = other.decisionValid;
    decisionFloor = other.decisionFloor;
    decisionLow = other.decisionLow;
    decisionInside = other.decisionInside;
    decisionHigh = other.decisionHigh;
    noteAbove = other.noteAbove;
    noteBelow = other.noteBelow;
    resolvedAbove = other.resolvedAbove;
    resolvedBelow = other.resolvedBelow;
    decidedLow = other.decidedLow;
    decidedHigh = other.decidedHigh;
    answerAtLow = other.answerAtLow;
    answerInside = other.answerInside;
    insideSplit = other.insideSplit;
    splitAbove = other.splitAbove;
    splitBelow = other.splitBelow;
    answerAbove = other.answerAbove;
    answerBelow = other.answerBelow;
    cachedReference = other.cachedReference;
    cachedOffset = other.cachedOffset;
    correctorNeedsReset = other.correctorNeedsReset;
    countedValuesCount = other.countedValuesCount;
    countedValues = other.countedValues;
    currentNote = other.currentNote;
    candidateNote = other.candidateNote;
    searches = other.searches;
    candidateSince = other.candidateSince;
    candidateAged = other.candidateAged;
    currentNoteAge = other.currentNoteAge;
    minimumTimeReached = other.minimumTimeReached;
    lastTarget = other.lastTarget;
    vibratoTracker.copyStateFrom (other.vibratoTracker);
    vibratoAmount = other.vibratoAmount;
    vibratoAmountSettled = other.vibratoAmountSettled;
}

// The logarithm is computed again only when the reference differs from the cached one. A NaN
// reference never compares equal, so it takes the update path on each call and gives an offset of
// 0.
float AutoTuner::getReferenceOffset()
{
    const auto reference = changeCount == nullptr ? settings->getReferenceFrequency() : countedReference();
    if (reference == cachedReference)
        return cachedOffset;
    return updateReferenceOffset (reference);
}

// Needs a non-null changeCount; getReferenceOffset checks that before calling.
float AutoTuner::countedReference()
{
    if (*changeCount != countedValuesCount)
        updateCountedValues();
    return countedValues.referenceFrequency;
}

// Out of line: runs when the reference moves only.
__attribute__ ((noinline)) float AutoTuner::updateReferenceOffset (float reference)
{
    cachedReference = reference;
    // The offset is in semitones and is positive when the reference lies below buildReference.
    // With buildReference at 440, a reference of 415 gives 12 * log2(440 / 415), about 1.01. A
    // zero, negative or non-finite reference gives 0 instead of a meaningless logarithm.
    cachedOffset = std::isfinite (reference) && reference > 0.0f
                       ? 12.0f * std::log2 (buildReference / std::max (lowestReferenceHz, reference))
                       : 0.0f;
    return cachedOffset;
}

// Finds the nearest note that is not skipped on each side of the pitch, picks the nearer one and
// then follows its resolve direction if it has one. Example: at 60.4 with 60 set to resolveUpward
// and 61 allowed, 60 is nearer (0.4 against 0.6), and the upward search then gives 61. The result
// is empty for a pitch outside the range or when a search finds nothing.
template <typename StateOf>
static std::optional<int> nearestAllowedNote (float pitch, int lowest, int highest, StateOf&& stateOf)
{
    if (! std::isfinite (pitch) || pitch < (float) lowest || pitch > (float) highest)
        return std::nullopt;

    const auto ceiling = std::ceil (pitch);
    const auto floor = std::floor (pitch);
    // A highest note near the top of int rounds up to 2147483648 as a float, so a pitch can pass
    // the range test above and still not fit an int. The casts below need this check.
    if (! IntegerConversion::isWithinIntRange (ceiling) || ! IntegerConversion::isWithinIntRange (floor))
        return std::nullopt;

    // The first note from `from` toward `limit` that is not skipped (or, with allowedOnly,
    // that is allowed). 64-bit counters: a range reaching the ends of int must not overflow.
    struct Found
    {
        int note;
        NoteState state;
    };
    const auto search = [&stateOf] (std::int64_t from, std::int64_t limit, int step,
                                    bool allowedOnly) -> std::optional<Found>
    {
        for (auto n = from; step > 0 ? n <= limit : n >= limit; n += step)
        {
            const auto state = stateOf ((int) n);
            if (allowedOnly ? state == NoteState::allowed : state != NoteState::skipped)
                return Found { (int) n, state };
        }
        return std::nullopt;
    };

    const auto above = search ((std::int64_t) ceiling, highest, 1, false);
    // A whole-number pitch that is not skipped is found the same both ways.
    const auto below = above && (float) above->note == floor ? above : search ((std::int64_t) floor, lowest, -1, false);
    std::optional<Found> choice;
    // The comparison is strict, so a tie goes to the lower note: 60.5 between 60 and 61 gives 60.
    if (above && below)
        choice = (float) above->note - pitch < pitch - (float) below->note ? above : below;
    else
        choice = above ? above : below;
    if (! choice)
        return std::nullopt;

    // Resolving starts again from the pitch, not from the chosen note, and accepts allowed notes
    // only, so it passes over other notes that resolve. If there is none in that direction, the
    // answer is empty and the other direction is not tried.
    std::optional<Found> resolved = choice;
    if (choice->state == NoteState::resolveUpward)
        resolved = search ((std::int64_t) ceiling, highest, 1, true);
    else if (choice->state == NoteState::resolveDownward)
        resolved = search ((std::int64_t) floor, lowest, -1, true);
    return resolved ? std::optional<int> (resolved->note) : std::nullopt;
}

// Asks the settings for each note it visits and uses no table, so it also serves ranges that the
// table cannot hold.
std::optional<int> AutoTuner::findAllowedNote (float pitch) const
{
    return nearestAllowedNote (pitch, settings->getLowestNote(), settings->getHighestNote(),
                               [this] (int note) { return settings->getNoteState (note); });
}

// The per-sample form: the note switches are read into a table when the range changes
// and every stateRefreshInterval samples, and the decision is kept while the pitch stays
// between the same two whole notes and nothing was read anew.
template <bool counted>
forcedinline bool AutoTuner::findAllowedNoteCached (float pitch, int& note)
{
    const auto lowest = counted ? countedValues.lowestNote : settings->getLowestNote();
    const auto highest = counted ? countedValues.highestNote : settings->getHighestNote();
    // Nothing to read anew and the pitch inside the decided pair: its answer as it stands.
    // (Counted, a decided pair is kept for the table's range only: see updateCountedValues.)
    if ((counted || (lowest == statesLowest && highest == statesHighest)) && statesAge + 1 < stateRefreshInterval
        && pitch >= decidedLow && pitch < decidedHigh)
    {
        // The age also advances on fast answers, so the periodic refresh still comes due. The test
        // above stops one short of the interval and leaves that last step to findAllowedNoteAnew.
        ++statesAge;
        // An earlier call with a range too wide for the table may have cleared this. When the
        // range returns to the table's own, the fast path can be the first to run, and
        // findAllowedNoteFromTable depends on the flag.
        tableInUse = true;
        const auto found = pitch == decidedLow ? answerAtLow
                           : ! insideSplit     ? answerInside
                                               : (splitAbove - pitch < pitch - splitBelow ? answerAbove : answerBelow);
        // -1 stands for no note. It cannot clash with a real one, because the table holds notes
        // from 0 upward only.
        if (found < 0)
            return false;
        note = found;
        return true;
    }
    return findAllowedNoteAnew (pitch, lowest, highest, note);
}

// Flattens the decision into plain floats and ints for the fast path. The pair covers pitches from
// decidedLow up to but not including decidedHigh, so setting the two equal makes it empty and
// switches the fast path off. With 60 and 61 both allowed and a floor of 60, answerAtLow is 60,
// insideSplit is true and the answer changes from 60 to 61 just above 60.5.
void AutoTuner::updateDecidedAnswers (int highest)
{
    const auto noteOrNone = [] (const std::optional<int>& n) { return n ? *n : -1; };
    decidedLow = (float) decisionFloor;
    // A pair at the top of the range holds its lower note only: no fast answers there.
    decidedHigh = decisionValid && decisionFloor + 1 <= highest ? decidedLow + 1.0f : decidedLow;
    answerAtLow = noteOrNone (decisionLow);
    insideSplit = decisionInside != decisionHigh && noteAbove && noteBelow;
    answerInside = noteOrNone (decisionInside == decisionHigh ? decisionInside
                                                                : (noteAbove ? resolvedAbove : resolvedBelow));
    splitAbove = noteAbove ? (float) *noteAbove : 0.0f;
    splitBelow = noteBelow ? (float) *noteBelow : 0.0f;
    answerAbove = noteOrNone (resolvedAbove);
    answerBelow = noteOrNone (resolvedBelow);
}

// Out of line: runs on a range change, a table refresh or a new note pair only.
__attribute__ ((noinline)) bool AutoTuner::findAllowedNoteAnew (float pitch, int lowest, int highest, int& note)
{
    // Writes note only when something was found, so a false return leaves the caller's value
    // alone.
    const auto give = [&note] (const std::optional<int>& found)
    {
        if (found)
            note = *found;
        return found.has_value();
    };
    // Keeps every index into noteStates in bounds. Any other range is answered straight from the
    // settings.
    tableInUse = lowest >= 0 && highest < (int) noteStates.size() && lowest <= highest;
    if (! tableInUse)
        return give (findAllowedNote (pitch));

    // The age is stepped only when the range is unchanged, because a changed range sets it back to
    // 0 below anyway.
    if (lowest != statesLowest || highest != statesHighest || ++statesAge >= stateRefreshInterval)
    {
        auto changed = lowest != statesLowest || highest != statesHighest;
        // Counted settings that have not moved since the table was read would read the same.
        if (changed || changeCount == nullptr || *changeCount != statesCount)
        {
            for (auto n = lowest; n <= highest; ++n)
            {
                const auto state = settings->getNoteState (n);
                // Only a real difference counts as a change. A refresh that reads the same states
                // keeps the decision and the cached lookup valid.
                changed = changed || state != noteStates[(size_t) n];
                noteStates[(size_t) n] = state;
            }
            if (changeCount != nullptr)
                statesCount = *changeCount;
        }
        statesLowest = lowest;
        statesHighest = highest;
        statesAge = 0;
        // The decision, the fast answers and, through the generation number, the lookup in
        // findAllowedNoteFromTable all rest on the old table or range, so they are dropped
        // together.
        if (changed)
        {
            decisionValid = false;
            decidedHigh = decidedLow;
            ++statesGeneration;
        }
    }

    // Must come before the floor below, since NaN or a huge pitch has no valid int value.
    if (! std::isfinite (pitch) || pitch < (float) lowest || pitch > (float) highest)
        return false;
    // Between two whole notes the choice depends on the pitch only through which of the
    // two nearest candidates is nearer, so the table search runs once per note pair.
    const auto inDecidedPair =
        decisionValid && pitch >= (float) decisionFloor && pitch < (float) decisionFloor + 1.0f;
    const auto floorNote = inDecidedPair ? decisionFloor : (int) std::floor (pitch);
    if (! decisionValid || floorNote != decisionFloor)
    {
        decisionFloor = floorNote;
        decisionValid = true;
        const auto stateOf = [this] (int n) { return noteStates[(size_t) n]; };
        // The whole note itself, and the pitches just above it and just below the next:
        // when those two agree, every pitch in between has their answer (the choice
        // between the two nearest candidates can switch only once in between).
        const auto whole = (float) floorNote, next = whole + 1.0f;
        // For a floor of 60 these are the answers at exactly 60, just above 60 and just below 61.
        // The whole note is kept apart because both of its searches start at 60 itself, while a
        // pitch above it searches upward from 61.
        decisionLow = nearestAllowedNote (whole, lowest, highest, stateOf);
        decisionInside = nearestAllowedNote (std::nextafter (whole, next), lowest, highest, stateOf);
        decisionHigh = nearestAllowedNote (std::nextafter (next, whole), lowest, highest, stateOf);

        // The searches nearestAllowedNote makes for a pitch strictly between the two.
        const auto find = [&stateOf] (int from, int limit, int step, bool allowedOnly) -> std::optional<int>
        {
            for (auto n = (std::int64_t) from; step > 0 ? n <= limit : n >= limit; n += step)
            {
                const auto state = stateOf ((int) n);
                if (allowedOnly ? state == NoteState::allowed : state != NoteState::skipped)
                    return (int) n;
            }
            return std::nullopt;
        };
        // Repeats the resolve step for a pitch strictly inside the pair, where the ceiling is
        // floorNote + 1 and the floor is floorNote. Doing it for both candidates now leaves only a
        // distance comparison per sample.
        const auto resolve = [&] (std::optional<int> candidate) -> std::optional<int>
        {
            if (! candidate)
                return std::nullopt;
            const auto state = stateOf (*candidate);
            if (state == NoteState::resolveUpward)
                return find (floorNote + 1, highest, 1, true);
            if (state == NoteState::resolveDownward)
                return find (floorNote, lowest, -1, true);
            return candidate;
        };
        noteAbove = floorNote + 1 <= highest ? find (floorNote + 1, highest, 1, false) : std::nullopt;
        noteBelow = floorNote >= lowest ? find (floorNote, lowest, -1, false) : std::nullopt;
        resolvedAbove = resolve (noteAbove);
        resolvedBelow = resolve (noteBelow);
        updateDecidedAnswers (highest);
    }
    // The exact whole note is tested first because its answer can differ from that of the pitches
    // right above it.
    if (pitch == (float) floorNote)
        return give (decisionLow);
    if (decisionInside == decisionHigh)
        return give (decisionInside);
    // The choice nearestAllowedNote makes between the two candidates.
    if (noteAbove && noteBelow)
        return give ((float) *noteAbove - pitch < pitch - (float) *noteBelow ? resolvedAbove : resolvedBelow);
    return give (noteAbove ? resolvedAbove : resolvedBelow);
}

// Looks up a pitch without touching the note decision or the timing state. One result is
// remembered, and it is valid for the same pitch bits and the same table generation.
std::optional<int> AutoTuner::findAllowedNoteFromTable (float pitch)
{
    if (! tableInUse)
        return findAllowedNote (pitch);
    // Uses the range the table was filled for, not the settings' current one, so each index has an
    // entry. A range change also raises the generation, so the remembered result cannot outlive
    // it.
    const auto lowest = statesLowest, highest = statesHighest;

    // Compared by bits: NaN gives the same answer every time too.
    if (! tableLookupValid || tableLookupGeneration != statesGeneration
        || std::memcmp (&tableLookupPitch, &pitch, sizeof (float)) != 0)
    {
        tableLookupNote =
            nearestAllowedNote (pitch, lowest, highest, [this] (int note) { return noteStates[(size_t) note]; });
        tableLookupPitch = pitch;
        tableLookupGeneration = statesGeneration;
        tableLookupValid = true;
    }
    return tableLookupNote;
}

// Counts searches since the candidate was taken, 0 in the search that took it. The difference is
// 64-bit and capped before the cast. It has meaning only while candidateAged is true.
int AutoTuner::candidateAge() const
{
    return (int) std::min<std::int64_t> (searches - candidateSince, std::numeric_limits<int>::max());
}

std::optional<float> AutoTuner::selectTargetNote (const std::optional<float>& pitch)
{
    std::optional<float> target;
    selectTargetNote (pitch, target);
    return target;
}

void AutoTuner::selectTargetNote (const std::optional<float>& pitch, std::optional<float>& target)
{
    // The counted form reads countedValues without checking them, so the count has to be compared
    // first.
    if (settingsCounted)
    {
        if (*changeCount != countedValuesCount)
            updateCountedValues();
        selectTarget<true> (pitch, target);
    }
    else
    {
        selectTarget<false> (pitch, target);
    }
}

// Chooses the note to hold. The first allowed note is taken at once; a later one replaces it only
// if the time rule allows it and it is nearer to the pitch by at least the tolerance. Without a
// pitch or an allowed note all timing is cleared and the target is empty.
template <bool counted>
forcedinline void AutoTuner::selectTarget (const std::optional<float>& pitch, std::optional<float>& target)
{
    // Converts a count of samples to seconds: at 48000 Hz a minimum time of 0.1 s is reached at an
    // age of 4800.
    const auto lastsMinimumTime = [this] (int age)
    {
        return (float) age / sampleRate
               >= (counted ? countedValues.minimumNoteTime : settings->getMinimumNoteTime());
    };

    ++searches;
    // The age is needed only until the minimum time is reached, so counting stops there. The flag
    // then survives note changes and is cleared below when the pitch or the allowed note is lost.
    if (! minimumTimeReached && currentNoteAge)
    {
        countUp (currentNoteAge);
        minimumTimeReached = lastsMinimumTime (*currentNoteAge);
    }

    int allowed = 0;
    if (! pitch || ! findAllowedNoteCached<counted> (*pitch, allowed))
    {
        candidateNote.reset();
        candidateAged = false;
        currentNote.reset();
        currentNoteAge.reset();
        minimumTimeReached = false;
        target.reset();
        return;
    }

    // A different nearest note restarts the candidate's time, so a pitch that wavers between two
    // notes does not build up age for either.
    if (! candidateNote || *candidateNote != allowed)
    {
        candidateNote = allowed;
        candidateAged = true;
        candidateSince = searches;
    }

    if (candidateNote != currentNote)
    {
        if (! currentNote)
        {
            currentNote = candidateNote;
            currentNoteAge = 0;
        }
        else
        {
            // Before the minimum time has been reached the note may change freely, which lets an
            // uncertain onset settle. After that the candidate itself must have lasted the minimum
            // time.
            const auto allowedByTime = ! minimumTimeReached || (candidateAged && lastsMinimumTime (candidateAge()));
            // How much nearer the candidate is than the current note. With 60 held and 61 as
            // candidate, a pitch of 60.8 gains 0.8 - 0.2 = 0.6 and passes a tolerance of 0.5,
            // while 60.6 gains only 0.2 and stays on 60.
            const auto gain = std::abs ((float) *currentNote - *pitch) - std::abs ((float) *candidateNote - *pitch);
            if (allowedByTime && gain >= (counted ? countedValues.tolerance : settings->getTolerance()))
            {
                currentNote = candidateNote;
                currentNoteAge = 0;
            }
        }
    }

    if (currentNote)
        target = (float) *currentNote;
    else
        target.reset();
}

CorrectionFrame AutoTuner::computeCorrection (const std::optional<float>& pitch, const std::optional<float>& target)
{
    CorrectionFrame frame;
    computeCorrection (pitch, target, frame);
    return frame;
}

void AutoTuner::computeCorrection (const std::optional<float>& pitch, const std::optional<float>& target,
                                   CorrectionFrame& frame)
{
    if (settingsCounted)
    {
        if (*changeCount != countedValuesCount)
            updateCountedValues();
        correct<true> (pitch, target, countedValues.formantShift, frame);
    }
    else
    {
        correct<false> (pitch, target, settings->getFormantShift(), frame);
    }
}

// Takes the formant shift from the caller in place of the settings' value; everything else is as
// in the overload above.
void AutoTuner::computeCorrection (const std::optional<float>& pitch, const std::optional<float>& target,
                                   float formantShift, CorrectionFrame& frame)
{
    if (settingsCounted)
    {
        if (*changeCount != countedValuesCount)
            updateCountedValues();
        correct<true> (pitch, target, formantShift, frame);
    }
    else
    {
        correct<false> (pitch, target, formantShift, frame);
    }
}

// Out of line, with the target search, the vibrato tracker and the corrector inlined into
// it (inlined into the caller's large body, it would leave them out of line instead).
__attribute__ ((noinline, flatten)) void AutoTuner::tuneSample (const std::optional<float>& pitch, float formantShift,
                                                       std::optional<float>& target, CorrectionFrame& frame)
{
    // One comparison of the count serves both steps, so the note and its correction use the same
    // set of counted values.
    if (settingsCounted)
    {
        if (*changeCount != countedValuesCount)
            updateCountedValues();
        selectTarget<true> (pitch, target);
        correct<true> (pitch, target, formantShift, frame);
    }
    else
    {
        selectTarget<false> (pitch, target);
        correct<false> (pitch, target, formantShift, frame);
    }
}

// Fills the frame for one sample. The counted form must be entered with countedValues up to date.
// The formant fields are written even without a pitch, while the output pitch is set only when
// there is both a pitch and a target.
template <bool counted>
forcedinline void AutoTuner::correct (const std::optional<float>& pitch, const std::optional<float>& target,
                                      float formantShift, CorrectionFrame& frame)
{
    // A new target starts the vibrato analysis again, so the old centre does not drag.
    if (target && lastTarget && *target != *lastTarget)
        vibratoTracker.restart();

    // Uncounted settings can move without notice, so the smoothing step runs on every sample and
    // is never marked as settled.
    if (! counted)
    {
        vibratoAmount += (settings->getVibratoAmount() - vibratoAmount) * vibratoSmoothing;
        vibratoAmountSettled = false;
    }
    else if (! vibratoAmountSettled)
    {
        // Once a step leaves the bits as they are, every later step does while the amount stays.
        const auto previous = vibratoAmount;
        vibratoAmount += (countedValues.vibratoAmount - vibratoAmount) * vibratoSmoothing;
        vibratoAmountSettled = std::memcmp (&previous, &vibratoAmount, sizeof (float)) == 0;
    }
    // Field by field (a whole copy right after the target's narrow stores stalls).
    if (target)
        lastTarget = *target;
    else
        lastTarget.reset();

    // Runs without a pitch too, so the tracker also receives the gaps.
    VibratoTracker::Split split {};
    const auto hasSplit = vibratoTracker.process (pitch, split);

    if (pitch && target)
    {
        // The reset is put off until the first sample that can be corrected, so a note after a gap
        // does not glide from the pitch before it.
        if (correctorNeedsReset)
        {
            corrector->reset();
            correctorNeedsReset = false;
        }
        // With a split, only the centre is pulled toward the target, and the vibrato is added back
        // below. A vibrato of 0.3 semitones at an amount of 0.5 adds 0.15 to the corrected centre;
        // an amount of 0 leaves the centre alone.
        const auto input = hasSplit ? split.centre : *pitch;
        float corrected;
        // A basic corrector takes input, target and step in one direct call. Any other needs both
        // pitches set before it is advanced by one sample.
        if (basicCorrector != nullptr)
        {
            corrected = counted ? basicCorrector->advanceTowardCounted (input, *target)
                                : basicCorrector->advanceToward (input, *target);
        }
        else
        {
            corrector->setInputPitch (input);
            corrector->setTargetPitch (*target);
            corrected = corrector->advance (1);
        }
        if (hasSplit)
            corrected += split.vibrato * vibratoAmount;
        frame.outputPitch = corrected;
    }
    else
    {
        // The caller may reuse the frame, so an output pitch left from an earlier sample has to be
        // cleared.
        frame.outputPitch.reset();
        correctorNeedsReset = true;
    }

    frame.formantShift = formantShift;
    frame.formantPreservation = counted ? countedValues.formantPreservation : settings->getFormantPreservation();
}
} // namespace ZELaudio
