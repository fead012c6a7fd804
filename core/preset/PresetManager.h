#pragma once

#include "core/Fifo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

class ZELBasePluginAudioProcessor;

namespace Service
{
// The user's presets of the main plug-in: XML copies of the parameter state with the
// section order and view flags, in a folder tree under the documents root.
// Any non-audio thread: each operation holds the processor's control lock.
class PresetManager : public juce::ValueTree::Listener
{
public:
    explicit PresetManager (ZELBasePluginAudioProcessor& processor);
    ~PresetManager() override;

    // The folder that holds "ZEL/ZEL Cantora" for every manager built afterwards; an empty
    // path disables the service. Without a call, the machine's documents folder.
    static void setPresetRoot (const juce::File& root);
    static juce::File getPresetRoot();

    void savePreset (const juce::String& name);
    void loadPreset (const juce::String& name);
    void deletePreset (const juce::String& name);
    int loadNextPreset();
    int loadPreviousPreset();
    juce::StringArray getAllPresets() const;
    std::vector<int> getCurrentDspOrder() const;

    const juce::File& getPresetFolder() const { return presetFolder; }

    void valueTreeRedirected (juce::ValueTree& tree) override;

    Fifo<std::vector<int>, 30> presetOrderFifo;
    juce::Value presetNameValue;

private:
    void createFolderTree() const;
    void carryTunerSettings (juce::ValueTree& newState) const;

    ZELBasePluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    const juce::File presetFolder;

    static std::optional<juce::File> rootOverride;
};
} // namespace Service
