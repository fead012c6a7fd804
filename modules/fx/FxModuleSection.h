#pragma once

#include "dsp/fx/FXProcessor.h"
#include "modules/frame/ModuleSection.h"

#include <atomic>

// The FX section as a module runs it: the main ids, the push and dispatch the main plug-in
// uses, and the latency of the amplifier or the harmoniser while that model runs.
class FxModuleSection final : public ModuleSection
{
public:
    std::vector<juce::String> listenerIds() const override;
    void push (juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead) override;
    int latencySamples() const override;
    int maximumLatencySamples() const override;

    FXProcessor fx;
    // The advanced view's harmony page shows DRY LEVEL in place of LEVEL; kept while the
    // instance lives, never saved.
    std::atomic<bool> harmonyShowsDryLevel { false };

private:
    juce::Array<juce::RangedAudioParameter*> parameterList;
};
