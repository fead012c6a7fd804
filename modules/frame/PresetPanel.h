#pragma once

#include "gui/kit/buttons/FigmaRedoButtonLAF.h"
#include "gui/kit/buttons/FigmaSaveButtonLAF.h"
#include "gui/kit/buttons/FigmaUndoButtonLAF.h"
#include "gui/kit/buttons/PreviousNextButtonLAF.h"
#include "gui/kit/menus/PresetManagerComboBoxLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetManager;
}

// A module's preset bar: Undo and Redo (their actions set by the editor), one flat list of
// the module's presets with previous and next arrows over its right end (both read the
// folder afresh and wrap around), and Save through an asynchronous file dialog whose file
// name names the preset. Message thread only.
class PresetPanel : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    // Asks for the file to save into, starting in folder; done gets an empty File on cancel.
    using SaveFileQuestion = std::function<void (const juce::File& folder, std::function<void (const juce::File&)> done)>;

    explicit PresetPanel (Service::PresetManager& presetManager);
    ~PresetPanel() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // Fills the list from the folder and selects the current preset (nothing when absent).
    void refreshList();
    // Loads the preset before or after the current one in the folder as it is now.
    void step (int direction);
    // The save dialog's answer: saves under the name the file gives (nothing for an empty
    // path), then refreshes the list.
    void saveChosen (const juce::File& chosen);
    // The save question goes here instead of to the framework's dialog (tests).
    void setSaveFileQuestion (SaveFileQuestion question) { askForSaveFile = std::move (question); }

    // The preset name a chosen path stands for: the text after the last separator, cut
    // before its last dot when that dot is not its first character.
    static juce::String nameFromPath (const juce::String& fullPath);

    // Runs after "<" or ">" has loaded a preset (or found none); the editor re-applies the
    // view flag here, after the load.
    std::function<void()> onStepped;

    juce::TextButton undoButton { "Undo" };
    juce::TextButton redoButton { "Redo" };
    juce::ComboBox presetList;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton saveButton { "Save" };

private:
    void askWithFileChooser (const juce::File& folder, std::function<void (const juce::File&)> done);

    Service::PresetManager& presetManager;
    SaveFileQuestion askForSaveFile;
    std::unique_ptr<juce::FileChooser> fileChooser;

public:
    // After the controls they serve, which the destructor detaches first.
    FigmaUndoButtonLAF undoLAF;
    FigmaRedoButtonLAF redoLAF;
    PresetManagerComboBoxLAF presetListLAF;
    PreviousNextButtonLAF arrowsLAF;
    FigmaSaveButtonLAF saveLAF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
