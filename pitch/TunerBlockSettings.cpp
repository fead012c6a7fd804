#include "pitch/TunerBlockSettings.h"

#include <stdexcept>

TunerBlockSettings::TunerBlockSettings (std::shared_ptr<ZELaudio::AutoTuner::Settings> tuning,
                                        std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> correcting)
    : tuner (std::move (tuning)), corrector (std::move (correcting))
{
    if (tuner == nullptr || corrector == nullptr)
        throw std::invalid_argument ("settings and corrector are required");
    refresh();
}

void TunerBlockSettings::refresh()
{
    const auto& t = *tuner;
    pitchShift = t.getPitchShift();
    formantShift = t.getFormantShift();
    formantPreservation = t.getFormantPreservation();
    lowestNote = t.getLowestNote();
    highestNote = t.getHighestNote();
    for (int note = 0; note < (int) noteStates.size(); ++note)
        noteStates[(size_t) note] = t.getNoteState (note);
    tolerance = t.getTolerance();
    minimumNoteTime = t.getMinimumNoteTime();
    referenceFrequency = t.getReferenceFrequency();
    pitchShiftActive = t.isPitchShiftActive();
    vibratoAmount = t.getVibratoAmount();
    resynthesisForced = t.isResynthesisForced();
    shiftInKey = t.isShiftInKey();
    formantFollowAmount = t.getFormantFollowAmount();
    outputDelay = t.getOutputDelay();
    wetGain = t.getWetGain();
    antiAliasShiftAmount = t.getAntiAliasShiftAmount();
    levelMatchAmount = t.getLevelMatchAmount();

    const auto& c = *corrector;
    transitionTime = c.getTransitionTime();
    retuneTime = c.getRetuneTime();
    correctionAmount = c.getCorrectionAmount();
}

ZELaudio::NoteState TunerBlockSettings::getNoteState (int midiNote) const
{
    if (midiNote >= 0 && midiNote < (int) noteStates.size())
        return noteStates[(size_t) midiNote];
    return tuner->getNoteState (midiNote);
}
