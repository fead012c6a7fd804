/*
 * Hands the JUCE plug-in wrapper a new processor, which it owns.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZELBasePluginAudioProcessor();
}
