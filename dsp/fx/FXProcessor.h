#pragma once

#include <juce_dsp/juce_dsp.h>

// Placeholder section: passes audio through until the FX section is built.
class FXProcessor : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra) {}

    // While not bypassed: the amplifier's latency for "Amplifier", the harmoniser's for
    // "Harmony", else 0 (audio thread).
    int getModelLatencySamples() const { return 0; }
};
