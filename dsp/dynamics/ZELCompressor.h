#pragma once

#include <juce_dsp/juce_dsp.h>

// Placeholder section: passes audio through until the compressor is built.
class ZELCompressor : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override { sampleRate = spec.sampleRate; }
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra) {}

    // Look-ahead of the Dynamic style while not bypassed, else 0 (audio thread).
    int getLookAheadLatencySamples() const { return 0; }

private:
    double sampleRate = 44100.0;
};
