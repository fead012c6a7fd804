/*
 * Supplies the processor's parameter layout, which createMainParameterLayout builds.
 */
#include "core/params/ParameterGroups.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

juce::AudioProcessorValueTreeState::ParameterLayout ZELBasePluginAudioProcessor::createParameterLayout()
{
    return createMainParameterLayout();
}
