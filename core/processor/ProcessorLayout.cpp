#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/ParameterGroups.h"

juce::AudioProcessorValueTreeState::ParameterLayout ZELBasePluginAudioProcessor::createParameterLayout()
{
    return createMainParameterLayout();
}
