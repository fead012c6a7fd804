#pragma once

#include "dsp/time/TimeProcessor.h"
#include "modules/frame/ModuleSection.h"

// The time section as a module runs it: the main ids, the delay following the host tempo
// before every block, no latency, and the delay's levels resting at the module's meter floor.
class TimeModuleSection final : public ModuleSection
{
public:
    TimeModuleSection();

    std::vector<juce::String> listenerIds() const override;
    void push (juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead) override;
    int latencySamples() const override { return 0; }
    int maximumLatencySamples() const override { return 0; }

    // Where the module's meters read empty, dB; the delay publishes it while it does not run.
    static constexpr float meterFloorDb = -72.0f;

    TimeProcessor time;
    // The fourteen parameters in push order, each once.
    juce::Array<juce::RangedAudioParameter*> parameterList;
};
