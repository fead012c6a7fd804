#pragma once

#include <juce_dsp/juce_dsp.h>

// Holds one section processor by value and forwards the processor operations to it,
// so the processing list can hold sections of different types.
template <typename Section>
class DSP_Choice : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override { dsp.prepare (spec); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override { dsp.process (context); }
    void reset() override { dsp.reset(); }

    Section dsp;
};
