#pragma once

#include "gui/editor/preset/PresetPrompts.h"

#include <memory>

// The preset bar's questions as the framework's asynchronous save dialog and alert windows.
// Destroying it drops a pending save dialog with its answer. Message thread only.
class WindowPresetPrompts : public PresetPrompts
{
public:
    void askForSaveFile (const juce::File& folder, std::function<void (const juce::File&)> done) override;
    void askToOverwrite (const juce::String& presetName, std::function<void (bool)> done) override;
    void tell (const juce::String& title, const juce::String& message) override;

private:
    std::unique_ptr<juce::FileChooser> fileChooser;
};
