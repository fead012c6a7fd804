#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class AudioPluginAudioProcessor;

namespace Service
{
// A module's presets: one flat folder "ZEL/<module name>" under the preset root, one XML file
// per preset holding the parameter state and the view flag. The name of the current preset
// is the state's "presetName". Off the audio thread, under the processor's control lock.
class PresetManager : private juce::ValueTree::Listener
{
public:
    explicit PresetManager (AudioPluginAudioProcessor& processor);
    ~PresetManager() override;

    // The root under which every plug-in keeps its preset folder; set before the first
    // preset service is built (tests use a folder of their own).
    static void setPresetRoot (std::optional<juce::File> root);
    static juce::File getPresetRoot();

    // Writes the current state as the preset name; names with path separators are refused,
    // and the name becomes current only once the file is written.
    void savePreset (const juce::String& name);
    // Replaces the state with the preset's; an unreadable or malformed file changes nothing.
    bool loadPreset (const juce::String& name);
    // The presets in the folder (not its sub-folders), sorted by name.
    juce::StringArray getAllPresets() const;

    juce::String getCurrentPreset() const { return presetNameValue.toString(); }
    // Empty when no root is known.
    juce::File getPresetFolder() const;

    static inline const juce::String extension { "preset" };

private:
    void valueTreeRedirected (juce::ValueTree& tree) override;
    juce::File fileFor (const juce::String& name) const;

    AudioPluginAudioProcessor& processor;
    std::optional<juce::File> chosenRoot;
    juce::Value presetNameValue;

    static std::optional<juce::File> rootOverride;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace Service
