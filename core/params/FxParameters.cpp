#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

// Placeholder until the FX section is built: empty groups, no pushes.
void addFxParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("fxParams", "FX", "|"));
}

void addExtraFxParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("extraFxParams", "Extra FX", "|"));
}

void ZELBasePluginAudioProcessor::updateFxFromParameters() {}
void ZELBasePluginAudioProcessor::updateExtraFxFromParameters() {}
void ZELBasePluginAudioProcessor::addFxListeners() {}
void ZELBasePluginAudioProcessor::addExtraFxListeners() {}
