/*
 * Forwards each preset question to an asynchronous JUCE window and returns at once; save and
 * overwrite answers come back through the callback. The save chooser is kept in a member, the
 * alerts are not.
 */
#include "gui/editor/preset/WindowPresetPrompts.h"

#include "core/preset/PresetPaths.h"

void WindowPresetPrompts::askForSaveFile (const juce::File& folder, std::function<void (const juce::File&)> done)
{
    // A new chooser replaces the old one, which drops its pending answer.
    fileChooser = std::make_unique<juce::FileChooser> ("Please enter the name of the preset to save", folder,
                                                       "*." + PresetPaths::fileExtension);
    // The chooser must outlive this call, or its dialog would close. On cancel getResult() is an
    // empty File, passed on unchanged.
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode,
                              [done] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
}

void WindowPresetPrompts::askToOverwrite (const juce::String& presetName, std::function<void (bool)> done)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Confirm Overwrite")
                             .withMessage ("A preset named \"" + presetName + "\" exists. Replace it?")
                             .withButton ("Yes")
                             .withButton ("No");
    // Yes was added first and reports 1; another result, such as 0 for No, becomes false.
    juce::AlertWindow::showAsync (options, [done] (int result) { done (result == 1); });
}

void WindowPresetPrompts::tell (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
