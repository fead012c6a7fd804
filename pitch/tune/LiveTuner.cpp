#include "pitch/tune/LiveTuner.h"

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace ZELaudio
{
LiveTuner::LiveTuner (float rate, std::shared_ptr<Settings> tunerSettings,
                      std::shared_ptr<PitchCurveCorrector> pitchCorrector, std::shared_ptr<PitchDetector> pitchDetector,
                      float referenceHz)
    : AutoTuner (rate, std::move (tunerSettings), std::move (pitchCorrector)), detector (std::move (pitchDetector))
{
    if (detector == nullptr)
        throw std::invalid_argument ("pitch detector is required");

    buildReference = referenceHz;
    const auto lowestNote = (float) settings->getLowestNote() + settings->getPitchShift();
    shifter = std::make_unique<PitchShifter> (sampleRate, detector->getMaximumPeriod(), detector->getLatencySamples(),
                                              lowestNote, referenceHz);
}

LiveTuner::~LiveTuner() = default;

float LiveTuner::processSample (float sample, std::optional<int> detectorPeriod)
{
    const auto offset = getReferenceOffset();
    referenceOffset = offset;

    // Written field by field, never through a returned optional: the copy's wide load right
    // after narrow stores stalls.
    // Read once: the analysis and the frame use the same formant shift within a sample.
    const auto formantShift = settings->getFormantShift();
    float analysed = 0.0f;
    if (shifter->analyzeSample (sample, detectorPeriod, formantShift, analysed))
        lastAnalysedPitch = analysed + offset;
    else
        lastAnalysedPitch.reset();

    // The target note, then the correction; the live path adds the pitch shift as it stands
    // (it does not snap to the key).
    tuneSample (lastAnalysedPitch, formantShift, lastTargetNote, frame);
    if (frame.outputPitch)
        *frame.outputPitch += settings->getPitchShift() - offset;

    return shifter->synthesizeSample (frame.outputPitch, frame.formantShift, frame.formantPreservation);
}

float LiveTuner::followSample (float sample, std::optional<int> detectorPeriod, const LiveTuner& leader)
{
    jassert (leader.detector == detector && &leader != this);
    // The leader's frame carries the formant shift it read for this sample.
    const auto& lead = leader.frame;
    float analysed = 0.0f;
    if (shifter->analyzeSample (sample, detectorPeriod, lead.formantShift, analysed))
        lastAnalysedPitch = analysed + leader.referenceOffset;
    else
        lastAnalysedPitch.reset();
    lastTargetNote = leader.lastTargetNote;

    return shifter->synthesizeSample (lead.outputPitch, lead.formantShift, lead.formantPreservation);
}

void LiveTuner::copyStateFrom (const LiveTuner& other)
{
    jassert (other.detector == detector);
    AutoTuner::copyStateFrom (other);
    shifter->copyStateFrom (*other.shifter);
    lastAnalysedPitch = other.lastAnalysedPitch;
    lastTargetNote = other.lastTargetNote;
    frame = other.frame;
    referenceOffset = other.referenceOffset;
}

void LiveTuner::reset()
{
    AutoTuner::reset();
    detector->reset();
    shifter->reset();
    lastAnalysedPitch.reset();
    lastTargetNote.reset();
}
} // namespace ZELaudio
