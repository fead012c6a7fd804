#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The questions the preset bar asks the user. The editor uses windows (WindowPresetPrompts);
// tests answer them directly. Every answer arrives later on the message thread, or never when
// the prompts are destroyed first.
class PresetPrompts
{
public:
    virtual ~PresetPrompts() = default;

    // The file to save into, starting in folder; an empty File when cancelled.
    virtual void askForSaveFile (const juce::File& folder, std::function<void (const juce::File&)> done) = 0;
    // "Confirm Overwrite" with "Yes" and "No": true for Yes.
    virtual void askToOverwrite (const juce::String& presetName, std::function<void (bool)> done) = 0;
    // A notice the user only acknowledges.
    virtual void tell (const juce::String& title, const juce::String& message) = 0;
};
