/*
 * Builds a new editor for the host while holding the processor's control guard.
 */
#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"

juce::AudioProcessorEditor* ZELBasePluginAudioProcessor::createEditor()
{
    const auto access = controlGuard.lock();
    return new ZELBasePluginAudioProcessorEditor (*this);
}
