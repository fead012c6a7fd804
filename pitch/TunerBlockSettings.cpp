/*
 * Copies every tuner and corrector value from two sources into plain fields, so that reads between
 * two refreshes keep returning the same values. The constructor fills the fields once, and each
 * later refresh stores only what differs and moves the change count by at most one. Notes outside
 * the stored table are passed through to the tuner source.
 */
#include "pitch/TunerBlockSettings.h"

#include <cstring>
#include <stdexcept>

TunerBlockSettings::TunerBlockSettings (std::shared_ptr<ZELaudio::AutoTuner::Settings> tuning,
                                        std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> correcting)
    : tuner (std::move (tuning)), corrector (std::move (correcting))
{
    // Checked before refresh, which dereferences both sources. The members are tested because the
    // parameters have been moved from.
    if (tuner == nullptr || corrector == nullptr)
        throw std::invalid_argument ("settings and corrector are required");
    refresh();
}

void TunerBlockSettings::refresh()
{
    auto changed = false;
    // Compared by bits: NaN and the zeros' signs count as they read.
    const auto take = [&changed] (auto& field, auto value)
    {
        // With != an unchanged NaN would count as a change at every refresh, and 0.0f turning into
        // -0.0f would be missed.
        if (std::memcmp (&field, &value, sizeof (value)) != 0)
        {
            field = value;
            changed = true;
        }
    };
    const auto& t = *tuner;
    take (pitchShift, t.getPitchShift());
    take (formantShift, t.getFormantShift());
    take (formantPreservation, t.getFormantPreservation());
    take (lowestNote, t.getLowestNote());
    take (highestNote, t.getHighestNote());
    for (int note = 0; note < (int) noteStates.size(); ++note)
        take (noteStates[(size_t) note], t.getNoteState (note));
    take (tolerance, t.getTolerance());
    take (minimumNoteTime, t.getMinimumNoteTime());
    take (referenceFrequency, t.getReferenceFrequency());
    take (pitchShiftActive, t.isPitchShiftActive());
    take (vibratoAmount, t.getVibratoAmount());
    take (resynthesisForced, t.isResynthesisForced());
    take (shiftInKey, t.isShiftInKey());
    take (formantFollowAmount, t.getFormantFollowAmount());
    take (outputDelay, t.getOutputDelay());
    take (wetGain, t.getWetGain());
    take (antiAliasShiftAmount, t.getAntiAliasShiftAmount());
    take (levelMatchAmount, t.getLevelMatchAmount());

    const auto& c = *corrector;
    take (transitionTime, c.getTransitionTime());
    take (retuneTime, c.getRetuneTime());
    take (correctionAmount, c.getCorrectionAmount());
    // One step however many values differ. The unsigned count wraps to 0, so compare it for
    // inequality, not order.
    if (changed)
        ++changeCount;
}

ZELaudio::NoteState TunerBlockSettings::getNoteState (int midiNote) const
{
    if (midiNote >= 0 && midiNote < (int) noteStates.size())
        return noteStates[(size_t) midiNote];
    // Such a note is read live: its state can change within a block and does not move the change
    // count.
    return tuner->getNoteState (midiNote);
}
