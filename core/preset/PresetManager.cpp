#include "core/preset/PresetManager.h"

#include "core/SectionOrder.h"
#include "core/ZELBasePluginAudioProcessor.h"
#include "core/ids/TunerIds.h"
#include "core/platform/CommonDocuments.h"
#include "core/preset/PresetPaths.h"
#include "core/state/StateReader.h"
#include "core/state/ViewFlags.h"

namespace Service
{
std::optional<juce::File> PresetManager::rootOverride;

namespace
{
const juce::Identifier presetNameProperty { "presetName" };

juce::File presetFolderUnder (const juce::File& root)
{
    if (root == juce::File())
        return {};
    return root.getChildFile ("ZEL").getChildFile ("ZEL Cantora");
}
} // namespace

void PresetManager::setPresetRoot (const juce::File& root)
{
    rootOverride = root;
}

juce::File PresetManager::getPresetRoot()
{
    return rootOverride.has_value() ? *rootOverride : commonDocumentsFolder();
}

PresetManager::PresetManager (ZELBasePluginAudioProcessor& owner)
    : processor (owner), apvts (owner.apvts), presetFolder (presetFolderUnder (getPresetRoot()))
{
    presetOrderFifo.reserve (SectionOrder::capacity);
    createFolderTree();
    apvts.state.addListener (this);
    presetNameValue.referTo (apvts.state.getPropertyAsValue (presetNameProperty, nullptr));
}

PresetManager::~PresetManager()
{
    apvts.state.removeListener (this);
}

void PresetManager::createFolderTree() const
{
    if (presetFolder == juce::File())
        return;
    if (! presetFolder.exists() && ! presetFolder.createDirectory())
        return;

    for (const auto& category : PresetPaths::categoryNames())
    {
        auto folder = presetFolder.getChildFile (category);
        if (folder.exists())
            continue;
        folder.createDirectory();
        if (category == "Major" || category == "Minor")
            for (const auto& key : PresetPaths::keyNames())
                folder.getChildFile (key).createDirectory();
    }
}

void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    presetNameValue.referTo (tree.getPropertyAsValue (presetNameProperty, nullptr));
}

//==============================================================================
void PresetManager::savePreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto file = PresetPaths::fileForName (presetFolder, name);
    if (file == juce::File())
        return;

    auto copy = apvts.copyState();
    copy.setProperty (presetNameProperty, name, nullptr);
    copy.setProperty ("dspOrder", dspOrderToVar (processor.dspOrder), nullptr);
    copy.setProperty ("hasExtraProcessor", processor.hasExtraProcessor.load(), nullptr);
    copy.setProperty ("extraProcessorType", processor.extraProcessorType.load(), nullptr);
    ViewFlags::store (processor, copy, ViewFlags::presetFlags);

    auto xml = copy.createXml();
    if (xml == nullptr || ! file.getParentDirectory().createDirectory() || ! xml->writeTo (file))
        return;

    // The name changes only once the file is there.
    presetNameValue = name;
}

void PresetManager::loadPreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto file = PresetPaths::fileForName (presetFolder, name);
    if (file == juce::File())
        return;
    const auto xml = StateReader::readPresetXml (file);
    if (xml == nullptr)
        return;
    auto newState = StateReader::treeFromPresetXml (*xml);
    if (! newState.isValid())
        return;

    if (newState.hasProperty ("dspOrder"))
    {
        const auto order = SectionOrder::bounded (dspOrderFromVar (newState.getProperty ("dspOrder")));
        processor.hasExtraProcessor = SectionOrder::containsExtra (order);
        if (order != processor.dspOrder)
        {
            processor.submitOrder (order, true);
            presetOrderFifo.push (order);
        }
    }

    if (newState.hasProperty ("extraProcessorType"))
        processor.extraProcessorType = (int) newState.getProperty ("extraProcessorType");
    ViewFlags::restore (processor, newState, ViewFlags::presetFlags);

    carryTunerSettings (newState);
    processor.restoreParameterState (newState);

    presetNameValue = name;
}

void PresetManager::carryTunerSettings (juce::ValueTree& newState) const
{
    for (const auto& child : apvts.state)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        if (id.startsWith ("tuner") && ! newState.getChildWithProperty ("id", id).isValid())
            newState.appendChild (child.createCopy(), nullptr);
    }

    for (const auto* key : { &ParameterIds::tunerPresetKey, &ParameterIds::tunerPresetScale })
        if (! newState.hasProperty (*key) && apvts.state.hasProperty (*key))
            newState.setProperty (*key, apvts.state.getProperty (*key), nullptr);
}

void PresetManager::deletePreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto file = PresetPaths::fileForName (presetFolder, name);
    if (file == juce::File() || ! file.existsAsFile())
        return;
    if (file.deleteFile())
        presetNameValue = juce::String();
}

int PresetManager::loadNextPreset()
{
    const auto access = processor.controlGuard.lock();
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;
    const auto current = presets.indexOf (presetNameValue.toString());
    const auto next = (current < 0 || current >= presets.size() - 1) ? 0 : current + 1;
    loadPreset (presets[next]);
    return next;
}

int PresetManager::loadPreviousPreset()
{
    const auto access = processor.controlGuard.lock();
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;
    const auto current = presets.indexOf (presetNameValue.toString());
    const auto previous = current <= 0 ? presets.size() - 1 : current - 1;
    loadPreset (presets[previous]);
    return previous;
}

juce::StringArray PresetManager::getAllPresets() const
{
    juce::StringArray names;
    if (presetFolder == juce::File() || ! presetFolder.isDirectory())
        return names;

    for (const auto& entry : juce::RangedDirectoryIterator (presetFolder, true, "*." + PresetPaths::fileExtension,
                                                            juce::File::findFiles))
    {
        const auto name = PresetPaths::listedName (presetFolder, entry.getFile());
        if (name.isNotEmpty())
            names.add (name);
    }
    return names;
}

std::vector<int> PresetManager::getCurrentDspOrder() const
{
    const auto access = processor.controlGuard.lock();
    if (! apvts.state.hasProperty ("dspOrder"))
        return {};
    return dspOrderFromVar (apvts.state.getProperty ("dspOrder"));
}
} // namespace Service
