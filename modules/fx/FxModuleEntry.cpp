/*
 * Implements JUCE's plug-in entry point; the caller owns the new processor returned by each call.
 */
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/fx/FxModule.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor (FxModule::product());
}
