#pragma once

#include <juce_dsp/juce_dsp.h>

// One entry of the processing list: a section (null for an empty place) and the bypass
// flag its process context gets while it runs.
struct ProcessingSlot
{
    juce::dsp::ProcessorBase* processor = nullptr;
    bool bypassed = false;
};
