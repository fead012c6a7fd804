#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

// Placeholder until the time section is built: empty groups, no pushes.
void addTimeParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("timeParameters", "Time Parameters", "|"));
}

void addExtraTimeParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("extraTabtimeParameters", "Extra Tab Time Parameters", "|"));
}

void ZELBasePluginAudioProcessor::updateTimeFromParameters() {}
void ZELBasePluginAudioProcessor::updateExtraTimeFromParameters() {}
void ZELBasePluginAudioProcessor::addTimeListeners() {}
void ZELBasePluginAudioProcessor::addExtraTimeListeners() {}

void ZELBasePluginAudioProcessor::applyReverbTypeDefaults (int, bool) {}
