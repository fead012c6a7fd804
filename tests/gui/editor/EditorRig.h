#pragma once

#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"
#include "tests/support/PressEvents.h"
#include "tests/support/ProcessorHarness.h"

#include <memory>

// A real processor built in process and its main editor, as the editor tests drive them.
struct EditorRig
{
    explicit EditorRig (bool prepared = true)
    {
        if (prepared)
            harness.prepare();
    }

    ZELBasePluginAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<ZELBasePluginAudioProcessorEditor*> (harness.processor.createEditor()));
        return *editor;
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // One block on the audio thread, then one editor tick.
    void blockAndTick()
    {
        harness.settle();
        editor->timerCallback();
    }

    ProcessorHarness harness;
    std::unique_ptr<ZELBasePluginAudioProcessorEditor> editor;
};
