#pragma once

#include "dsp/fx/harmony/DelayLinePitchShifter.h"
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/harmony/HarmonySettings.h"
#include "pitch/offline/OfflineTuner.h"

#include <atomic>
#include <memory>
#include <optional>

// One harmony voice of the harmonizer: its settings (interval and allowed notes), its
// high-quality pitch engine (corrector and offline tuner on the shared detector), its
// detuner, bypass and smoothed gain.
//
// Threading: construction, makeEngine, prepareDetuner, install and reset on the message
// thread while no block is processed; beginBlock, shareMarksWith, processSample and
// stop on the audio thread; bypassed and the settings' setters on any thread.
class HarmonyVoice
{
public:
    // A corrector and tuner built for one rate, not yet installed.
    struct Engine
    {
        std::shared_ptr<ZELaudio::BasicPitchCurveCorrector> corrector;
        std::unique_ptr<ZELaudio::OfflineTuner> tuner;
    };

    HarmonyVoice();

    // Builds an engine on the shared detector with the current pitch shift and reference.
    // Throws the engine's construction errors (std::invalid_argument) and std::bad_alloc;
    // the voice is unchanged then.
    // resynthesisNote: the note the tuner's longest period is sized for, shared by both
    // voices so that they land together.
    Engine makeEngine (float sampleRate, const std::shared_ptr<ZELaudio::OfflinePitchDetector>& detector,
                       float resynthesisNote) const;
    // The lowest note plus this voice's interval, as the tuner would size itself.
    float getResynthesisNote() const;
    // Sizes the detuner for the rate (allocates).
    void prepareDetuner (double sampleRate);
    // Replaces the voice's engine; the voice starts silent.
    void install (Engine engine) noexcept;
    bool hasEngine() const noexcept { return tuner != nullptr; }
    int getLongestResynthesisPeriod() const noexcept;
    // The detuner's delay while it does not detune, samples.
    int getDetunerDelaySamples() const noexcept { return shifter.getDelaySamples(); }

    // Audio thread, at the start of a block: whether the voice runs at this level
    // (harmony level, 0..1; 0 while bypassed).
    bool wantsToRun (float harmonyLevel) const noexcept;
    // Starts the block: an inactive voice is silenced; one that starts now begins with a
    // clean tuner and detuner. Then the detune and the tuner's settings for the block.
    void beginBlock (bool active, float harmonyLevel, float cents);
    // One sample of the mean input and the detector's period: the voice at its current
    // gain; the gain then moves toward its target. May throw the engine's errors.
    float processSample (float mono, std::optional<int> period);
    // Audio thread, after beginBlock: for this block twin (or nobody) runs each sample
    // first on the same input, so its period map and marks can be shared.
    void shareMarksWith (const HarmonyVoice* twin) noexcept;
    // Silent and inactive; the next active block starts clean.
    void stop() noexcept;
    // Clears the engine and detuner states and stops (the tuner's reset also resets the
    // shared detector).
    void reset();

    const std::shared_ptr<ZELaudio::HarmonySettings> settings;
    std::atomic<bool> bypassed { false };

private:
    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector> corrector;
    std::unique_ptr<ZELaudio::OfflineTuner> tuner;
    ZELaudio::OfflineTuner::BlockSettings tunerSettings;
    DelayLinePitchShifter shifter;
    float gain = 0.0f, targetGain = 0.0f;
    bool activeLastBlock = false;
};
