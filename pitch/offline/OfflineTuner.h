#pragma once

#include "pitch/detect/PitchDetector.h"
#include "pitch/tune/AutoTuner.h"

#include <memory>
#include <optional>

namespace ZELaudio
{
// The look-ahead tuner of one channel: the auto-tuner's note logic with a pitch-marked
// resynthesis. It keeps histories of the channel and of the detector's input, places
// marks one period apart on the voiced stretches, overlap-adds two-period grains at the
// corrected period and, while a pitch shift is active, crossfades to a plain shifted copy
// (anti-alias filtered, level matched) where the voice is unvoiced. The result leaves
// through an optional output delay; the total delay is 4 x the detector's maximum period
// + the longest resynthesis period + the detector's latency (+ the output delay).
// The detector is shared by the channels of one engine and run by the owner, which hands
// its period to processSample.
// Threading: built on the message thread; processSample, reset and resetState on the
// audio thread only (one owner). Nothing is allocated after construction.
class OfflineTuner : public AutoTuner
{
public:
    // Throws std::invalid_argument: the auto-tuner's checks, then "invalid offline tuner
    // configuration" (no detector, its maximum period outside 2 to 1000000, its latency
    // outside 0 to 1000000, a reference that is not finite and positive), then the
    // resynthesis' own size checks. referenceHz also becomes the auto-tuner's build
    // reference.
    // The longest resynthesis period (and with it the delay) is sized for the lowest note
    // plus the pitch shift read now, or for resynthesisNote when given, so that tuners of
    // different shifts can share one delay.
    OfflineTuner (float sampleRate, std::shared_ptr<AutoTuner::Settings> settings,
                  std::shared_ptr<PitchCurveCorrector> corrector, std::shared_ptr<PitchDetector> detector,
                  float referenceHz, std::optional<float> resynthesisNote = std::nullopt);
    ~OfflineTuner() override;

    OfflineTuner (const OfflineTuner&) = delete;
    OfflineTuner& operator= (const OfflineTuner&) = delete;

    // The settings processSample reads, taken once (audio thread, no allocation).
    struct BlockSettings
    {
        float pitchShift = 0.0f, antiAliasShiftAmount = 0.0f, formantFollowAmount = 0.0f;
        float wetGain = 1.0f, levelMatchAmount = 0.0f, outputDelay = 0.0f;
        bool pitchShiftActive = false, resynthesisForced = false, shiftInKey = false;
    };
    BlockSettings readBlockSettings() const;

    // One sample after the owner ran the detector on analysisInput; period is the
    // detector's answer. Throws std::invalid_argument for a period below 2 or above the
    // detector's maximum, and for a grain period that rounds outside 2 to 10000000.
    float processSample (float input, float analysisInput, std::optional<int> period);
    // The same with settings read earlier, for an owner that reads them once per block.
    float processSample (float input, float analysisInput, std::optional<int> period,
                         const BlockSettings& settings);

    // Message thread, before the first sample: from now on this tuner takes its marks,
    // analysed pitch, target note and correction from leader, which must be built alike,
    // be fed the same analysis input and period, and process each sample first. Only the
    // channel's own resynthesis runs here. nullptr analyses again.
    void followAnalysisOf (const OfflineTuner* leader) noexcept;
    // Audio thread, between samples: until the next call, twin is fed the same analysis
    // input, periods and shift flags and processes each sample first (its resynthesis and
    // notes may differ). While both started on the same sample, twin's period map and
    // marks are taken instead of making the same ones again; the grains, their records
    // and the notes stay this tuner's own. nullptr (or another twin) makes them alone
    // again, from where the twin left them. twin must outlive that call.
    void shareMarksOf (const OfflineTuner* twin) noexcept;

    // Resets the detector, then the tuner's own state.
    void reset() override;
    // The tuner's own state alone: note logic, histories, marks, grains, filters, level
    // match; the detector is left as it is.
    void resetState();

    // Of the last sample, MIDI units.
    std::optional<float> getLastAnalysedPitch() const noexcept { return analysedPitch; }
    std::optional<float> getLastTargetNote() const noexcept { return targetNote; }

    // Period (samples) of the lowest target note plus the pitch shift at construction.
    int getLongestResynthesisPeriod() const noexcept;

private:
    struct Impl;

    std::shared_ptr<AutoTuner::Settings> tunerSettings;
    std::shared_ptr<PitchDetector> detector;
    std::unique_ptr<Impl> impl;
    const OfflineTuner* analysisLeader = nullptr;
    std::optional<float> analysedPitch;
    std::optional<float> targetNote;
    CorrectionFrame frame;
};
} // namespace ZELaudio
