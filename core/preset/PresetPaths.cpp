/*
 * Translates between preset names and file paths without touching the disk. fileForName checks a
 * name and builds its path, while listedName goes the other way for files found by a search. Both
 * rely on the same category and key spellings. The checks work on text only, so links are left to
 * the caller.
 */
#include "core/preset/PresetPaths.h"

namespace PresetPaths
{
namespace
{
bool isPlainPart (const juce::String& part)
{
    // The absolute path test matters because getChildFile returns an absolute argument as it is
    // and would drop the preset folder.
    return part.isNotEmpty() && part != "." && part != ".." && ! part.containsAnyOf ("/\\")
           && ! part.containsChar (0) && ! juce::File::isAbsolutePath (part);
}
} // namespace

const juce::StringArray& categoryNames()
{
    // These are folder names on disk as well as prefixes of listed names; after a change, presets
    // under the old folder are no longer listed.
    static const juce::StringArray names { "Male",   "Female",           "Pop",         "HipHop",
                                           "R&B",    "Electronic",       "Rock",        "Major",
                                           "Minor",  "Dynamics Presets", "EQ Presets",  "Saturation Presets",
                                           "Spatial Presets", "FX Presets" };
    return names;
}

const juce::StringArray& keyNames()
{
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

bool isAcceptedName (const juce::String& name)
{
    // Empty parts are kept, so "Pop//Lead" and "Pop/" are refused below. An empty name gives no
    // parts at all and falls to the default case.
    const auto parts = juce::StringArray::fromTokens (name, "/", "");
    for (const auto& part : parts)
        if (! isPlainPart (part))
            return false;

    switch (parts.size())
    {
        case 1:
        case 2:
            return true;
        case 3:
            // "Major/F#/Lead" passes, while "Pop/F#/Lead" does not, since only Major and Minor
            // have a key level.
            return (parts[0] == "Major" || parts[0] == "Minor") && keyNames().contains (parts[1]);
        default:
            return false;
    }
}

juce::File fileForName (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || ! isAcceptedName (name))
        return {};
    auto file = folder;
    for (const auto& part : juce::StringArray::fromTokens (name, "/", ""))
        file = file.getChildFile (part);
    // Appended, not swapped: a name may hold dots of its own ("v1.2" is not "v1").
    file = file.getParentDirectory().getChildFile (file.getFileName() + "." + fileExtension);
    if (! file.isAChildOf (folder))
        return {};
    return file;
}

juce::String listedName (const juce::File& folder, const juce::File& file)
{
    const auto directory = file.getParentDirectory();
    const auto parentName = directory.getParentDirectory().getFileName();
    // Drops only the last extension, so v1.2.preset becomes "v1.2", which fileForName turns back
    // into the same file.
    const auto stem = file.getFileNameWithoutExtension();

    if (parentName == "Major" || parentName == "Minor")
        return parentName + "/" + directory.getFileName() + "/" + stem;

    const auto folderName = directory.getFileName();
    // Major and Minor are categories too, but a file directly inside them lacks its key and is not
    // listed.
    if (folderName != "Major" && folderName != "Minor" && categoryNames().contains (folderName))
        return folderName + "/" + stem;

    if (directory == folder)
        return stem;

    return {};
}
} // namespace PresetPaths
