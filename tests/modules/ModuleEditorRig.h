/*
 * Owns a module processor and the editor opened on it, gives tests short access to parameters by
 * id in plain units, and clears the preset folder before and after use.
 */
#pragma once

#include "modules/distortion/DistortionModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/AudioPluginAudioProcessorEditor.h"
#include "modules/frame/PresetManager.h"
#include "tests/support/PressEvents.h"

#include <memory>

// A module processor built in process with a clean preset folder, and its editor.
struct ModuleEditorRig
{
    explicit ModuleEditorRig (const ModuleProduct& product = DistortionModule::product()) : processor (product)
    {
        presetFolder().deleteRecursively();
    }

    ~ModuleEditorRig()
    {
        // The editor refers to the processor, so it has to go first.
        editor.reset();
        presetFolder().deleteRecursively();
    }

    // A second call makes the new editor before the old one is destroyed; references into the old
    // one are invalid afterwards.
    AudioPluginAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<AudioPluginAudioProcessorEditor*> (processor.createEditor()));
        return *editor;
    }

    juce::File presetFolder() const { return processor.presetManager->getPresetFolder(); }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float parameter (const juce::String& id)
    {
        auto* parameter = processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Declared before the editor, so it is built first and destroyed last.
    AudioPluginAudioProcessor processor;
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
};

// Runs the message loop for the given time, so that queued clicks and updates are handled.
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
