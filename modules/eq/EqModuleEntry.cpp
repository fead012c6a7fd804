/*
 * Creates the plug-in instance for the host, as the EQ product.
 */
#include "modules/eq/EqModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor (EqModule::product());
}
