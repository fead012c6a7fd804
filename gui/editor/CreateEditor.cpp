#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"

juce::AudioProcessorEditor* ZELBasePluginAudioProcessor::createEditor()
{
    return new ZELBasePluginAudioProcessorEditor (*this);
}
