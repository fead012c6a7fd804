#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/tune/AutoTuner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// The tuner parameters seen as the pitch engine's three settings interfaces. It holds
// pointers to the parameter state's raw values and converts on every call, so a change
// reaches a running engine at once, with no lock and no message.
//
// The detector's and the auto-tuner's interfaces both declare getLowestNote and
// getHighestNote with the same arguments but different return types, so one class cannot
// implement both: the adapter owns one small forwarding view per interface and hands each
// out as a shared pointer that keeps the whole adapter alive.
//
// Threading: bindParameters on the message thread before any engine exists; every read
// on any thread (relaxed atomic loads, no lock, no allocation).
class TunerParamsAdapter
{
public:
    TunerParamsAdapter();
    // Binds at once (the processor's form).
    explicit TunerParamsAdapter (juce::AudioProcessorValueTreeState& state);
    ~TunerParamsAdapter();

    // Looks up the raw values of the tuner parameters; a missing id stays null.
    void bindParameters (juce::AudioProcessorValueTreeState& state);

    // The adapter seen as each interface; the returned pointer shares ownership of adapter.
    static std::shared_ptr<ZELaudio::OfflinePitchDetector::Settings>
        detectorSettings (const std::shared_ptr<TunerParamsAdapter>& adapter);
    static std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings>
        correctorSettings (const std::shared_ptr<TunerParamsAdapter>& adapter);
    static std::shared_ptr<ZELaudio::AutoTuner::Settings>
        tunerSettings (const std::shared_ptr<TunerParamsAdapter>& adapter);

    // Raw values the tuner stage reads when it builds an engine.
    float getQuality() const noexcept;      // choice index as float: 0 live, 1 high quality
    float getReferenceHz() const noexcept;  // Hz of MIDI note 69
    float getLink() const noexcept;         // at least 0.5 while linked

    TunerParamsAdapter (const TunerParamsAdapter&) = delete;
    TunerParamsAdapter& operator= (const TunerParamsAdapter&) = delete;

private:
    enum Slot
    {
        referenceHz,
        quality,
        voiceRange,
        transitionTime,
        retuneSpeed,
        correctionAmount,
        transpose,
        transposeInKey,
        cents,
        formantShift,
        tolerance,
        link,
        firstNoteSwitch,
        numSlots = firstNoteSwitch + 12
    };

    struct DetectorView : ZELaudio::OfflinePitchDetector::Settings
    {
        explicit DetectorView (const TunerParamsAdapter& owner) : adapter (owner) {}
        float getPeriodicityThreshold() const override;
        float getSilenceThreshold() const override;
        float getLowestNote() const override;
        float getHighestNote() const override;
        float getReferenceFrequency() const override;
        float getSpectralPeakThreshold() const override;
        const TunerParamsAdapter& adapter;
    };

    struct CorrectorView : ZELaudio::BasicPitchCurveCorrector::Settings
    {
        explicit CorrectorView (const TunerParamsAdapter& owner) : adapter (owner) {}
        float getTransitionTime() const override;
        float getRetuneTime() const override;
        float getCorrectionAmount() const override;
        const TunerParamsAdapter& adapter;
    };

    struct AutoTunerView : ZELaudio::AutoTuner::Settings
    {
        explicit AutoTunerView (const TunerParamsAdapter& owner) : adapter (owner) {}
        float getPitchShift() const override;
        float getFormantShift() const override;
        float getFormantPreservation() const override;
        int getLowestNote() const override;
        int getHighestNote() const override;
        ZELaudio::NoteState getNoteState (int midiNote) const override;
        float getTolerance() const override;
        float getMinimumNoteTime() const override;
        float getReferenceFrequency() const override;
        bool isPitchShiftActive() const override;
        float getVibratoAmount() const override;
        bool isResynthesisForced() const override;
        bool isShiftInKey() const override;
        float getFormantFollowAmount() const override;
        float getOutputDelay() const override;
        float getWetGain() const override;
        float getAntiAliasShiftAmount() const override;
        float getLevelMatchAmount() const override;
        const TunerParamsAdapter& adapter;
    };

    // 0 for a missing parameter.
    float read (int slot) const noexcept;

    std::array<const std::atomic<float>*, numSlots> values {};
    DetectorView detectorView { *this };
    CorrectorView correctorView { *this };
    AutoTunerView autoTunerView { *this };
};
