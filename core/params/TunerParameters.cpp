#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

// Placeholder until the tuner stage is built: an empty group, no listeners.
void addTunerParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("tuner", "Tuner", "|"));
}

void ZELBasePluginAudioProcessor::addTunerListeners() {}
