#pragma once

#include "dsp/eq/EQ.h"
#include "modules/frame/ModuleSection.h"

class AudioPluginAudioProcessor;

// The EQ section as the EQ module runs it: the main ids, no latency, and the style and master
// macros writing their band parameters through the module's parameter state. Those writes
// rewrite the band gains only while the module shows its simple view, and are held back while
// a restore or preset load replaces the state.
class EqModuleSection final : public ModuleSection
{
public:
    std::vector<juce::String> listenerIds() const override;
    void push (juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void attachToState (juce::AudioProcessorValueTreeState& state, ControlThreadGuard& guard) override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead) override;
    int latencySamples() const override { return 0; }
    int maximumLatencySamples() const override { return 0; }

    EQ eq;

private:
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    const AudioPluginAudioProcessor* processor = nullptr;
};
