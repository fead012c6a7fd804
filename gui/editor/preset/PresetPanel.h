#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Service
{
class PresetManager;
}

// The preset bar in the editor's header: Undo, Redo, the preset menu with previous and next
// arrows over its right end, and Save. Message thread only.
class PresetPanel : public juce::Component
{
public:
    explicit PresetPanel (Service::PresetManager& presetManager);
    ~PresetPanel() override;

    void resized() override;

    juce::TextButton saveButton { "Save" };
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton undoButton { "Undo" };
    juce::TextButton redoButton { "Redo" };
    juce::ComboBox presetList;

private:
    Service::PresetManager& presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
