/*
 * Runs one channel sample by sample: the input goes into the histories, a detector period becomes
 * an analysed pitch, the note logic turns that into a target and a corrected pitch, and the
 * resynthesis renders it through the output delay. The note results are kept as members between
 * samples, so that a second tuner can copy them instead of analysing again. Such a follower still
 * filters and synthesises its own input, which is why its leader has to process each sample first.
 */
#include "pitch/offline/OfflineTuner.h"

#include "pitch/offline/OfflineTunerImpl.h"

#include <cmath>
#include <stdexcept>

namespace ZELaudio
{
namespace
{
constexpr int largestDetectorValue = 1000000;

// Runs before the detector's figures size anything. The finite test is needed beside the sign
// test, because a NaN reference compares false with <= 0.
const PitchDetector& checkedDetector (const std::shared_ptr<PitchDetector>& detector, float referenceHz)
{
    if (detector == nullptr || detector->getMaximumPeriod() < 2 || detector->getMaximumPeriod() > largestDetectorValue
        || detector->getLatencySamples() < 0 || detector->getLatencySamples() > largestDetectorValue
        || ! std::isfinite (referenceHz) || referenceHz <= 0.0f)
        throw std::invalid_argument ("invalid offline tuner configuration");
    return *detector;
}
} // namespace

// The base is initialised first and gets a copy of the settings pointer; only then is the
// parameter moved into the member. The body must use the members, as the moved-from parameters are
// empty by then.
OfflineTuner::OfflineTuner (float rate, std::shared_ptr<AutoTuner::Settings> settingsToUse,
                            std::shared_ptr<PitchCurveCorrector> correctorToUse,
                            std::shared_ptr<PitchDetector> detectorToUse, float referenceHz,
                            std::optional<float> resynthesisNote)
    : AutoTuner (rate, settingsToUse, std::move (correctorToUse)),
      tunerSettings (std::move (settingsToUse)),
      detector (std::move (detectorToUse))
{
    const auto& checked = checkedDetector (detector, referenceHz);
    buildReference = referenceHz;
    // With a lowest note of 40 and a shift of -12, the resynthesis is sized for note 28. A later
    // change of shift does not resize it.
    const auto lowestNote =
        resynthesisNote.value_or ((float) tunerSettings->getLowestNote() + tunerSettings->getPitchShift());
    impl = std::make_unique<Impl> (rate, checked.getMaximumPeriod(), checked.getLatencySamples(), lowestNote,
                                   referenceHz);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
OfflineTuner::~OfflineTuner() = default;

int OfflineTuner::getLongestResynthesisPeriod() const noexcept
{
    return impl->longestPeriod;
}

OfflineTuner::BlockSettings OfflineTuner::readBlockSettings() const
{
    const auto& tuning = *tunerSettings;
    BlockSettings read;
    read.pitchShift = tuning.getPitchShift();
    read.pitchShiftActive = tuning.isPitchShiftActive();
    read.resynthesisForced = tuning.isResynthesisForced();
    read.antiAliasShiftAmount = tuning.getAntiAliasShiftAmount();
    read.shiftInKey = tuning.isShiftInKey();
    read.formantFollowAmount = tuning.getFormantFollowAmount();
    read.wetGain = tuning.getWetGain();
    read.levelMatchAmount = tuning.getLevelMatchAmount();
    read.outputDelay = tuning.getOutputDelay();
    return read;
}

float OfflineTuner::processSample (float input, float analysisInput, std::optional<int> period)
{
    return processSample (input, analysisInput, period, readBlockSettings());
}

float OfflineTuner::processSample (float input, float analysisInput, std::optional<int> period,
                                   const BlockSettings& tuning)
{
    // Checked before anything is written, so a rejected period leaves the state untouched. No
    // period passes.
    if (period && (*period < 2 || *period > impl->maxPeriod))
        throw std::invalid_argument ("offline detector period outside configured history");

    auto& d = *impl;
    d.writeInput (input, analysisInput);

    // The shift (transposition and cents) always moves the corrected pitch; only an
    // active shift runs the plain shifted path for unvoiced parts.
    const auto shift = tuning.pitchShift;
    const auto shifting = tuning.pitchShiftActive;
    const auto resynthesis = shifting || tuning.resynthesisForced;
    if (shifting)
        d.updateShiftPath (shift, tuning.antiAliasShiftAmount);
    d.writeFiltered (input);
    if (analysisLeader != nullptr)
    {
        analysedPitch = analysisLeader->analysedPitch;
        targetNote = analysisLeader->targetNote;
        frame = analysisLeader->frame;
    }
    else
    {
        // Only the tuner that analyses turns pitches against the current reference.
        const auto offset = getReferenceOffset();
        d.updatePitchMarks (period, shifting, resynthesis);

        analysedPitch.reset();
        if (const auto analysedPeriod = d.activeVoicedPeriod (shifting))
            analysedPitch = d.pitchOfPeriod (*analysedPeriod) + offset;

        selectTargetNote (analysedPitch, targetNote);
        // With target 60 and shift 4, note 64 is looked up; if 65 is found, the target becomes 61
        // and the synthesis adds the 4 back. If none is found, the target stays.
        if (shifting && targetNote && tuning.shiftInKey)
        {
            // The shifted voice, not the sung one, lands on an allowed note.
            if (const auto note = findAllowedNoteFromTable (*targetNote + shift))
                targetNote = (float) *note - shift;
        }

        computeCorrection (analysedPitch, targetNote, frame);
        // Takes back the offset added to the analysed pitch, since the resynthesis converts pitch
        // with its build reference: at offset 0.2, an output of 57.0 is passed on as 56.8.
        if (frame.outputPitch)
            *frame.outputPitch -= offset;
    }

    const auto y = d.synthesize (frame.outputPitch, frame.formantShift, frame.formantPreservation, shifting, shift,
                                 tuning.formantFollowAmount, tuning.wetGain, tuning.levelMatchAmount);
    return d.delayOutput (y, tuning.outputDelay);
}

void OfflineTuner::followAnalysisOf (const OfflineTuner* leader) noexcept
{
    // The pointer and the marks must change together, or notes and grains would come from
    // different tuners.
    analysisLeader = leader;
    impl->marks = leader != nullptr ? leader->impl.get() : impl.get();
}

void OfflineTuner::shareMarksOf (const OfflineTuner* twin) noexcept
{
    impl->setMarkTwin (twin != nullptr && twin != this ? twin->impl.get() : nullptr);
}

void OfflineTuner::reset()
{
    // The detector may be shared, so this affects the other channels using it too; resetState
    // spares it.
    detector->reset();
    resetState();
}

void OfflineTuner::resetState()
{
    // The qualified call bypasses virtual dispatch, which would lead back into reset and recurse.
    AutoTuner::reset();
    impl->clear();
    analysedPitch.reset();
    targetNote.reset();
    frame = {};
}
} // namespace ZELaudio
