#pragma once

#include "dsp/dynamics/DeEsser.h"
#include "dsp/dynamics/ZELCompressor.h"
#include "modules/frame/ModuleSection.h"

// The dynamics section as a module runs it: the de-esser, then the compressor, in place, under
// the main ids. Its latency is the compressor's look-ahead (5 ms in the Dynamic style while the
// compressor is on).
class DynamicsModuleSection final : public ModuleSection
{
public:
    std::vector<juce::String> listenerIds() const override;
    void push (juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead) override;
    int latencySamples() const override;
    int maximumLatencySamples() const override;

    ZELCompressor compressor;
    DeEsser deEsser;
    // The module's parameters, the de-esser's four then the compressor's nine; Reset's list.
    juce::Array<juce::RangedAudioParameter*> sectionParameters;

private:
    double preparedRate = 0.0;
};
