/*
 * Saves and loads a module's presets as XML files and tracks the name of the current one. Names
 * pass through fileFor, which answers a refused name with an empty File that saving and loading
 * both treat as failure. Saving works on a copy of the live state, while loading swaps in a new
 * tree. The current name lives in that tree as a property, so presetNameValue must be bound again
 * whenever the tree is replaced.
 */
#include "modules/frame/PresetManager.h"

#include "core/platform/CommonDocuments.h"
#include "core/platform/FileSafety.h"
#include "core/preset/PresetPaths.h"
#include "core/state/StateReader.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

namespace Service
{
std::optional<juce::File> PresetManager::rootOverride;

namespace
{
const juce::Identifier presetNameProperty { "presetName" };
}

void PresetManager::setPresetRoot (std::optional<juce::File> root)
{
    rootOverride = std::move (root);
}

juce::File PresetManager::getPresetRoot()
{
    return rootOverride.has_value() ? *rootOverride : commonDocumentsFolder();
}

// The root is copied here, so a later setPresetRoot does not move a manager that already exists.
PresetManager::PresetManager (AudioPluginAudioProcessor& owner) : processor (owner), chosenRoot (rootOverride)
{
    processor.parameters.state.addListener (this);
    presetNameValue.referTo (processor.parameters.state.getPropertyAsValue (presetNameProperty, nullptr));
}

PresetManager::~PresetManager()
{
    processor.parameters.state.removeListener (this);
}

void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    // The Value still refers to the old tree after a replacement; without this, getCurrentPreset
    // would go on reading the previous state's name.
    presetNameValue.referTo (tree.getPropertyAsValue (presetNameProperty, nullptr));
}

juce::File PresetManager::getPresetFolder() const
{
    const auto root = chosenRoot.has_value() ? *chosenRoot : commonDocumentsFolder();
    if (root == juce::File())
        return {};
    return root.getChildFile ("ZEL").getChildFile (processor.getName());
}

juce::File PresetManager::fileFor (const juce::String& name) const
{
    // One flat folder: a plain file name only.
    if (name.containsAnyOf ("/\\"))
        return {};
    const auto folder = getPresetFolder();
    const auto file = PresetPaths::fileForName (folder, name);
    // Whatever path was built from the name, it has to lie directly in the preset folder to be
    // accepted.
    if (file == juce::File() || file.getParentDirectory() != folder)
        return {};
    return file;
}

void PresetManager::savePreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto folder = getPresetFolder();
    const auto file = fileFor (name);
    if (file == juce::File() || ! folder.createDirectory())
        return;

    // The copy is separate from the live tree, so the name and flags added below reach the file
    // without touching the running state.
    auto copy = processor.parameters.copyState();
    copy.setProperty (presetNameProperty, name, nullptr);
    copy.setProperty (processor.product.uiStateKey, processor.uiState.load(), nullptr);
    for (const auto& saved : processor.product.savedFlags)
        if (saved.inPresets)
            copy.setProperty (saved.key, (processor.*saved.flag).load(), nullptr);
    auto xml = copy.createXml();
    // A failed write leaves the current name as it was.
    if (xml == nullptr || ! xml->writeTo (file))
        return;

    // The name changes only once the file is there.
    presetNameValue = name;
}

bool PresetManager::loadPreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto file = fileFor (name);
    if (file == juce::File())
        return false;
    auto newState = StateReader::readPresetTree (file, getPresetFolder());
    if (! newState.isValid())
        return false;

    // A preset without this key leaves the processor's view flag unchanged; the saved flags below
    // follow the same rule.
    if (newState.hasProperty (processor.product.uiStateKey))
        processor.uiState = (bool) newState.getProperty (processor.product.uiStateKey);
    for (const auto& saved : processor.product.savedFlags)
        if (saved.inPresets && newState.hasProperty (saved.key))
            processor.*saved.flag = (bool) newState.getProperty (saved.key);
    StateReader::completeParameters (newState, processor.parameters);
    // The mark is up exactly while the tree is swapped, which includes the call to
    // valueTreeRedirected that binds the name to the new tree.
    processor.restoringState = true;
    processor.parameters.replaceState (newState);
    processor.restoringState = false;
    // The recorded steps belong to the state that was just replaced.
    processor.undoManager.clearUndoHistory();
    return true;
}

juce::StringArray PresetManager::getAllPresets() const
{
    const auto access = processor.controlGuard.lock();
    juce::StringArray names;
    const auto folder = getPresetFolder();
    if (FileSafety::statusOf (folder, true).kind != FileSafety::Kind::directory)
        return names;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*." + extension, juce::File::findFiles))
        if (FileSafety::statusOf (entry.getFile(), true).kind == FileSafety::Kind::regular)
            names.add (entry.getFile().getFileNameWithoutExtension());
    // Natural order puts "Pad 2" before "Pad 10". The panel's arrows step through the presets in
    // this order.
    names.sortNatural();
    return names;
}
} // namespace Service
