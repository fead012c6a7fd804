#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

// Placeholder until the dynamics section is built: empty groups, no pushes.
void addDeEsserParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("deEsser", "DeEsser", "|"));
}

void addCompressorParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("compressor", "Compressor", "|"));
}

void addExtraDeEsserParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("ExtraTabdeEsser", "Extra Tab DeEsser", "|"));
}

void addExtraCompressorParameters (ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("extraTabCompressor", "Extra Tab Compressor",
                                                                      "|"));
}

void ZELBasePluginAudioProcessor::updateCompressorFromParameters() {}
void ZELBasePluginAudioProcessor::updateExtraCompressorFromParameters() {}
void ZELBasePluginAudioProcessor::updateDeEsserFromParameters() {}
void ZELBasePluginAudioProcessor::updateExtraDeEsserFromParameters() {}
void ZELBasePluginAudioProcessor::addCompressorListeners() {}
void ZELBasePluginAudioProcessor::addExtraCompressorListeners() {}
