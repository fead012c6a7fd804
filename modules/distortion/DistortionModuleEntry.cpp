/*
 * Gives JUCE's plug-in wrapper a new processor, which the wrapper then owns.
 */
#include "modules/distortion/DistortionModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor (DistortionModule::product());
}
