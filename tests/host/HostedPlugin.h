#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a built VST3 bundle through JUCE's VST3 hosting, as a host does, and drives it.
namespace HostedPlugin
{
juce::File bundle (const char* path);

// The bundle's single plug-in description.
juce::PluginDescription describe (const juce::File& bundle);

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate = 48000.0,
                                                 int blockSize = 512);

// Sets the layout (1 or 2 channels each way) and prepares; false when refused.
bool prepare (juce::AudioPluginInstance& plugin, int numInputs, int numOutputs, double sampleRate, int blockSize);

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name);

// The host's folder of that name, and a parameter inside one (names repeat across sets).
const juce::AudioProcessorParameterGroup* groupNamed (juce::AudioPluginInstance& plugin, const juce::String& name);
juce::AudioProcessorParameter* inGroup (const juce::AudioProcessorParameterGroup& group, const juce::String& name);
juce::AudioProcessorParameter* parameterIn (juce::AudioPluginInstance& plugin, const juce::String& groupName,
                                            const juce::String& name);

// Sets a parameter to a plain value through its text form, as a host's generic editor would.
void setPlain (juce::AudioProcessorParameter& parameter, float plainValue);

// Runs input through the plug-in in blocks; the output has max(in, out) channels.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  int blockSize);

// The names in the first program list the plug-in's component publishes (VST3 unit
// information); JUCE's hosting shows programs only for plug-ins with several.
juce::StringArray publishedProgramNames (juce::AudioPluginInstance& plugin);

// Lets the message thread deliver what the plug-in posted (latency changes).
void pumpMessages (int milliseconds = 50);
} // namespace HostedPlugin
