#pragma once

#include "core/frame/DistortionLinkFollower.h"
#include "dsp/distortion/Distortion.h"
#include "dsp/distortion/DistortionBinding.h"
#include "modules/frame/ModuleSection.h"

#include <memory>

// The distortion section as a module runs it: the main ids, the tape stage fed the host's
// transport as in the main plug-in, latency from the oversampler except for bypass and Tape.
class DistortionModuleSection final : public ModuleSection
{
public:
    DistortionModuleSection();

    std::vector<juce::String> listenerIds() const override;
    void push (juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // The In/Out link: the output kept at minus the drive while linked, with or without an editor.
    void attachToState (juce::AudioProcessorValueTreeState& state, ControlThreadGuard& guard) override;
    void serviceControls() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead) override;
    int latencySamples() const override;
    int maximumLatencySamples() const override;

    Distortion distortion;

private:
    DistortionBinding binding;
    juce::Array<juce::RangedAudioParameter*> parameterList;
    std::unique_ptr<DistortionLinkFollower> link;
};
