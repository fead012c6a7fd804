#pragma once

#include "dsp/common/BypassCrossfade.h"
#include "core/ids/DistortionIds.h"
#include "dsp/common/AppliedSettings.h"
#include "dsp/distortion/DistortionMixer.h"
#include "dsp/distortion/PolyphaseOversampler.h"
#include "dsp/distortion/TapeSaturation.h"
#include "dsp/distortion/ToneControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

// The saturation section: drive gain, one of four models ("Tape" at the host rate, the
// "Soft Clipper", "Tube" and "Fuzz" curves 4x oversampled), tilt tone, output gain
// (optionally linked to the drive), bias and a dry/wet mix whose dry part is delayed
// by the oversampler's latency.
//
// Threads: prepare on the message thread (never during process); process on the audio
// thread; parameterChanged and the setters from any thread: each stores one atomic value
// that the audio thread applies at the start of the next block.
class Distortion : public juce::dsp::ProcessorBase
{
public:
    enum Model
    {
        tapeModel = 0,
        softClipperModel,
        tubeModel,
        fuzzModel
    };

    Distortion();
    ~Distortion() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override {}

    // Compares the id with the main ids, or with the extra-slot ids when isExtra.
    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    // Model 0 to 3; any other value leaves the model unchanged.
    void setModel (int newModel);
    // Bias 0..1: asymmetry of the curves and the tape's slew limiting.
    void setBias (float newBias);
    void setBypassed (bool shouldBypass) { bypass.store (shouldBypass); }
    void setDriveDb (float driveDb) { driveTarget.store (driveDb); }
    void setToneDb (float toneDb) { tone.setToneDb (toneDb); }
    // Output control, -24 to +24; the models scale it to +-18 or +-17 dB.
    void setOutput (float output) { outputTarget.store (output); }
    // Wet proportion 0..1.
    void setMix (float wetProportion) { mixTarget.store (wetProportion); }

    // The host's transport state for the tape model (audio thread, before every block).
    void setHostPlaying (bool isPlaying) { tape.hostPlaying.store (isPlaying); }

    // The oversampler's latency while not bypassed and the model is not "Tape", else 0.
    float getOversamplingLatencySamples() const;

    // What the binding last handed over, per parameter (any thread).
    AppliedSettings<DistortionParameter, numDistortionParameters> appliedSettings;
    // The "distModel" parameter of this instance's set, set by the processor's push.
    juce::AudioParameterChoice* modelParameter = nullptr;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    // Output gain follows the drive ("In/Out Link").
    std::atomic<bool> linkInOut { false };

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void updateGainTargets (int currentModel, float driveDb, float output);
    void processCurve (juce::dsp::AudioBlock<float>& block, int currentModel);
    void processActive (const juce::dsp::ProcessContextReplacing<float>& context, int currentModel);
    // Clears the paths that were idle while bypassed, before the section is heard again.
    void startClean();

    std::atomic<bool> bypass { false };
    TapeSaturation tape;
    PolyphaseOversampler curveOversampler;
    juce::dsp::Gain<float> driveGain, outputGain;
    ToneControl tone;
    DistortionMixer mixer;

    Ramp driveRamp, mixRamp, outputRamp, biasRamp;
    // A switch of the bypass fades over 20 ms.
    BypassCrossfade bypassFade;
    std::atomic<float> driveTarget { 0.0f }, mixTarget { 0.0f }, outputTarget { 0.0f }, biasTarget { 0.0f };

    float sampleRate = 48000.0f;
    float oversamplerLatency = 0.0f;
    std::atomic<int> model { tapeModel };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Distortion)
};
