#pragma once

#include <juce_dsp/juce_dsp.h>

// Placeholder: passes audio through until the de-esser is built.
class DeEsser
{
public:
    void prepare (const juce::dsp::ProcessSpec&) {}
    // key: the signal the detector listens to (the block itself, or the dry copy).
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key) {}
    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra) {}
};
