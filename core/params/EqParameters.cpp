#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

// Placeholder until the EQ section is built: empty groups, no pushes.
void addEqParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("eq", "EQ", "|"));
}

void addExtraEqParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("extraTabEq", "Extra Tab EQ", "|"));
}

void ZELBasePluginAudioProcessor::updateEqFromParameters() {}
void ZELBasePluginAudioProcessor::updateExtraEqFromParameters() {}
void ZELBasePluginAudioProcessor::addEqListeners() {}
void ZELBasePluginAudioProcessor::addExtraEqListeners() {}
