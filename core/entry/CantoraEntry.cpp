#include "core/ZELBasePluginAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZELBasePluginAudioProcessor();
}
