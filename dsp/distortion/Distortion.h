#pragma once

#include <juce_dsp/juce_dsp.h>

// Placeholder section: passes audio through until the distortion is built.
class Distortion : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra) {}

    // The host's transport state for the tape model (audio thread).
    void setHostPlaying (bool isPlaying) {}

    // The oversampler's latency while not bypassed and the model is not 0, else 0.
    float getOversamplingLatencySamples() const { return 0.0f; }
};
