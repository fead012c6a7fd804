/*
 * Creates the plug-in instance for the host, as the Dynamics product.
 */
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor (DynamicsModule::product());
}
