#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

// Placeholder until the distortion section is built: empty groups, no pushes.
void addDistortionParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("dist", "Distortion", "|"));
}

void addExtraDistortionParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("extraTabDist", "Extra Tab Distortion", "|"));
}

void ZELBasePluginAudioProcessor::updateDistortionFromParameters() {}
void ZELBasePluginAudioProcessor::updateExtraDistortionFromParameters() {}
void ZELBasePluginAudioProcessor::addDistortionListeners() {}
void ZELBasePluginAudioProcessor::addExtraDistortionListeners() {}
