#pragma once

#include "core/Fifo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

class ZELBasePluginAudioProcessor;

namespace Service
{
// The user's presets of the main plug-in: XML copies of the parameter state with the
// section order and view flags, in a folder tree under the documents root.
// The folder is found and its tree created on the first preset operation, not at
// construction, so a host that only scans the plug-in touches no file. Only regular files
// of a bounded size inside the folder are read; links out of it are never followed.
// Any non-audio thread: each operation holds the processor's control lock.
class PresetManager : public juce::ValueTree::Listener
{
public:
    explicit PresetManager (ZELBasePluginAudioProcessor& processor);
    ~PresetManager() override;

    // The folder that holds "ZEL/ZEL Cantora" for every manager built afterwards; an empty
    // path disables the service. Without a call, or after one with no root, the machine's
    // documents folder.
    static void setPresetRoot (std::optional<juce::File> root);
    static juce::File getPresetRoot();

    void savePreset (const juce::String& name);
    // False when nothing was loaded: a refused name, a missing, unreadable or refused file
    // (no regular file, too large, reached through a link out of the folder), no preset XML.
    bool loadPreset (const juce::String& name);
    void deletePreset (const juce::String& name);
    // The index loaded; -1 when there are no presets or the chosen one could not be loaded.
    int loadNextPreset();
    int loadPreviousPreset();
    // Lists each real folder once; links to folders are not followed, links to files only
    // when they stay inside the preset folder; refused files are skipped.
    juce::StringArray getAllPresets() const;
    std::vector<int> getCurrentDspOrder() const;

    // Resolves the folder and creates its tree on first use.
    const juce::File& getPresetFolder() const;

    void valueTreeRedirected (juce::ValueTree& tree) override;

    Fifo<std::vector<int>, 30> presetOrderFifo;
    juce::Value presetNameValue;

private:
    void createFolderTree() const;
    void carryTunerSettings (juce::ValueTree& newState) const;
    // A preset file that may be read: a regular file of a sane size inside the folder.
    bool isReadablePreset (const juce::File& file) const;
    // True when the folder holding file (created or not) stays inside the preset folder.
    bool folderStaysInside (const juce::File& file) const;
    void collectPresets (const juce::File& directory, std::set<std::pair<juce::uint64, juce::uint64>>& visited,
                         juce::StringArray& names) const;

    ZELBasePluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    // The root chosen by code when the manager was built; none means the system's.
    const std::optional<juce::File> chosenRoot;
    mutable std::optional<juce::File> presetFolder;

    static std::optional<juce::File> rootOverride;
};
} // namespace Service
