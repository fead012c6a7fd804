#pragma once

#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"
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

// A left-button press as the framework delivers it to receiver's handlers.
inline juce::MouseEvent pressOn (juce::Component& receiver, juce::Point<float> position,
                                 juce::Component* eventComponent = nullptr)
{
    const auto now = juce::Time::getCurrentTime();
    auto* target = eventComponent != nullptr ? eventComponent : &receiver;
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             target,
             target,
             now,
             position,
             now,
             1,
             false };
}
