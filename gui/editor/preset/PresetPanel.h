#pragma once

#include "gui/editor/preset/PresetPrompts.h"
#include "gui/kit/buttons/FigmaRedoButtonLAF.h"
#include "gui/kit/buttons/FigmaSaveButtonLAF.h"
#include "gui/kit/buttons/FigmaUndoButtonLAF.h"
#include "gui/kit/buttons/PreviousNextButtonLAF.h"
#include "gui/kit/menus/PresetManagerComboBoxLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Service
{
class PresetManager;
}

// The preset bar in the editor's header: Undo, Redo (their actions set by the editor), the
// preset menu by category and key with previous and next arrows over its right end, and Save.
// A menu item loads exactly the preset it lists. Message thread only.
class PresetPanel : public juce::Component, private juce::Button::Listener, private juce::ComboBox::Listener
{
public:
    explicit PresetPanel (Service::PresetManager& presetManager);
    ~PresetPanel() override;

    void resized() override;

    // Rebuilds the menu from the folders on disk and selects the current preset.
    void loadPresetList();
    // Completion of the save dialog: an empty File (cancelled) saves nothing.
    void saveChosenPreset (const juce::File& chosen);
    // The questions go here instead of to windows (tests).
    void setPrompts (std::unique_ptr<PresetPrompts> newPrompts);

    // The preset name a chosen file stands for: its name up to the last dot that follows the
    // first character ("a.b.preset" gives "a.b"); the folder is ignored.
    static juce::String nameFromChosenFile (const juce::File& chosen);
    // The relative name of a menu item id; empty for an unknown id.
    juce::String relativeNameOf (int itemId) const;

    juce::TextButton saveButton { "Save" };
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton undoButton { "Undo" };
    juce::TextButton redoButton { "Redo" };
    juce::ComboBox presetList;

    PresetManagerComboBoxLAF presetListLAF;
    PreviousNextButtonLAF arrowsLAF;
    FigmaUndoButtonLAF undoLAF;
    FigmaRedoButtonLAF redoLAF;
    FigmaSaveButtonLAF saveLAF;

private:
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void save (const juce::String& name);

    bool isUpdatingList = false;
    Service::PresetManager& presetManager;
    std::unique_ptr<PresetPrompts> prompts;
    // Relative names by item id - firstItemId.
    std::vector<juce::String> itemNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
