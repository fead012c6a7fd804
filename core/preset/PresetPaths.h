#pragma once

#include <juce_core/juce_core.h>

// Preset names and where their files live. A name is "name", "Folder/name" or
// "Major/Key/name" (or Minor); anything that could leave the preset folder is refused.
namespace PresetPaths
{
const juce::StringArray& categoryNames();
const juce::StringArray& keyNames();
inline const juce::String fileExtension { "preset" };

// True for names of the accepted shapes whose parts are plain file names.
bool isAcceptedName (const juce::String& name);

// The preset file of a name under folder; an empty File for refused names, an empty
// folder, or a file that would lie outside folder.
juce::File fileForName (const juce::File& folder, const juce::String& name);

// The listed name of a preset file found below folder, or an empty string when it is
// not listed.
juce::String listedName (const juce::File& folder, const juce::File& file);
} // namespace PresetPaths
