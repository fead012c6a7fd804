#include "pitch/tune/LiveTuner.h"

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace ZELaudio
{
LiveTuner::LiveTuner (float rate, std::shared_ptr<Settings> tunerSettings,
                      std::shared_ptr<PitchCurveCorrector> pitchCorrector, std::shared_ptr<PitchDetector> pitchDetector,
                      float referenceHz)
    : AutoTuner (rate, std::move (tunerSettings), std::move (pitchCorrector)), detector (std::move (pitchDetector)),
      changeCount (settings->getChangeCount())
{
    if (detector == nullptr)
        throw std::invalid_argument ("pitch detector is required");

    buildReference = referenceHz;
    const auto lowestNote = (float) settings->getLowestNote() + settings->getPitchShift();
    shifter = std::make_unique<PitchShifter> (sampleRate, detector->getMaximumPeriod(), detector->getLatencySamples(),
                                              lowestNote, referenceHz);
    if (changeCount != nullptr)
        readShifts();
}

LiveTuner::~LiveTuner() = default;

// Out of line: runs when the count moves only.
__attribute__ ((noinline)) void LiveTuner::readShifts()
{
    shiftsCount = *changeCount;
    countedFormantShift = settings->getFormantShift();
    countedPitchShift = settings->getPitchShift();
}

float LiveTuner::processSample (float sample, std::optional<int> detectorPeriod)
{
    return tuneOrFollow (sample, detectorPeriod, nullptr);
}

float LiveTuner::followSample (float sample, std::optional<int> detectorPeriod, const LiveTuner& leader)
{
    jassert (leader.detector == detector && &leader != this);
    return tuneOrFollow (sample, detectorPeriod, &leader);
}

// One body for both, so the shifter's per-sample calls each have one call site (and the
// build inlines them there).
__attribute__ ((noinline)) float LiveTuner::tuneOrFollow (float sample, std::optional<int> detectorPeriod,
                                                          const LiveTuner* leader)
{
    const auto offset = leader != nullptr ? leader->referenceOffset : getReferenceOffset();
    referenceOffset = offset;

    // Written field by field, never through a returned optional: the copy's wide load right
    // after narrow stores stalls.
    // Read once: the analysis and the frame use the same formant shift within a sample (a
    // leader's frame carries the one it read for this sample).
    float formantShift = 0.0f;
    if (leader != nullptr)
    {
        formantShift = leader->frame.formantShift;
    }
    else if (changeCount == nullptr)
    {
        formantShift = settings->getFormantShift();
    }
    else
    {
        if (*changeCount != shiftsCount)
            readShifts();
        formantShift = countedFormantShift;
    }

    float analysed = 0.0f;
    if (shifter->analyzeSample (sample, detectorPeriod, formantShift, analysed))
        lastAnalysedPitch = analysed + offset;
    else
        lastAnalysedPitch.reset();

    const CorrectionFrame* correction = &frame;
    if (leader != nullptr)
    {
        lastTargetNote = leader->lastTargetNote;
        correction = &leader->frame;
    }
    else
    {
        // The target note, then the correction; the live path adds the pitch shift as it
        // stands (it does not snap to the key).
        tuneSample (lastAnalysedPitch, formantShift, lastTargetNote, frame);
        if (frame.outputPitch)
            *frame.outputPitch += (changeCount == nullptr ? settings->getPitchShift() : countedPitchShift) - offset;
    }

    return shifter->synthesizeSample (correction->outputPitch, correction->formantShift,
                                      correction->formantPreservation);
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
