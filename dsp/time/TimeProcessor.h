#pragma once

#include "dsp/time/ZELDelay.h"

#include <juce_dsp/juce_dsp.h>

// Placeholder section: passes audio through until the time section is built.
class TimeProcessor : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra) {}

    ZELDelay delay;
};
