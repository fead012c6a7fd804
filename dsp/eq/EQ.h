#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

// Placeholder section: passes audio through until the EQ is built.
class EQ : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue, juce::AudioProcessorValueTreeState& apvts,
                           bool simplePanelShown, bool isExtra)
    {
    }

    bool extraInstance = false;

    // Set by the processor: while true (a state restore or preset load is replacing the
    // parameter state) the style and master macros write no parameters.
    const std::atomic<bool>* macroWritesSuspended = nullptr;
};
