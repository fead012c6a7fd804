/*
 * Keeps presets as XML copies of the parameter state below one folder, and loads, deletes, lists
 * and steps through them. A name becomes a path through PresetPaths, and links and file kinds are
 * checked through FileSafety before the path is used. Loading reads the whole tree first, then
 * applies section order, extra type, view flags and parameters, and writes the name last.
 * presetNameValue is a view on a property of the live state, so it has to be bound again whenever
 * that tree is replaced. Operations nest the processor's control lock, which therefore has to stay
 * re-entrant.
 */
#include "core/preset/PresetManager.h"

#include "core/SectionOrder.h"
#include "core/ids/TunerIds.h"
#include "core/platform/CommonDocuments.h"
#include "core/platform/FileSafety.h"
#include "core/preset/PresetPaths.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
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
    // An empty root has to stay an empty File: a child path of it would no longer compare equal to
    // juce::File(), which is how the other methods recognise a disabled service.
    if (root == juce::File())
        return {};
    return root.getChildFile ("ZEL").getChildFile ("ZEL Cantora");
}
} // namespace

void PresetManager::setPresetRoot (std::optional<juce::File> root)
{
    rootOverride = std::move (root);
}

juce::File PresetManager::getPresetRoot()
{
    return rootOverride.has_value() ? *rootOverride : commonDocumentsFolder();
}

PresetManager::PresetManager (ZELBasePluginAudioProcessor& owner)
    : processor (owner), apvts (owner.apvts), chosenRoot (rootOverride)
{
    presetOrderFifo.reserve (SectionOrder::capacity);
    apvts.state.addListener (this);
    // Bound to the property itself, so writing the value writes the state. The null undo manager
    // keeps name changes out of the undo history.
    presetNameValue.referTo (apvts.state.getPropertyAsValue (presetNameProperty, nullptr));
}

PresetManager::~PresetManager()
{
    // The tree holds only a plain pointer to its listener, so it must be released here; the
    // processor that owns the tree has to outlive this manager.
    apvts.state.removeListener (this);
}

const juce::File& PresetManager::getPresetFolder() const
{
    const auto access = processor.controlGuard.lock();
    // Resolved once and then kept, even when the result is the empty File. The returned reference
    // therefore stays valid for as long as the manager lives.
    if (! presetFolder.has_value())
    {
        presetFolder = presetFolderUnder (chosenRoot.has_value() ? *chosenRoot : commonDocumentsFolder());
        createFolderTree();
    }
    return *presetFolder;
}

void PresetManager::createFolderTree() const
{
    const auto& root = *presetFolder;
    if (root == juce::File())
        return;
    if (! root.exists() && ! root.createDirectory())
        return;

    for (const auto& category : PresetPaths::categoryNames())
    {
        auto folder = root.getChildFile (category);
        // A category that already exists is left as it is. If Major is there without its F#
        // folder, F# is not added here; savePreset creates it when a preset needs it.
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
    // After a redirect the old binding would still point into the replaced tree, and later name
    // changes would miss the live state.
    presetNameValue.referTo (tree.getPropertyAsValue (presetNameProperty, nullptr));
}

//==============================================================================
bool PresetManager::isReadablePreset (const juce::File& file) const
{
    const auto status = FileSafety::statusOf (file, true);
    return status.kind == FileSafety::Kind::regular && status.size <= StateReader::maximumPresetBytes
           && FileSafety::liesWithin (file, getPresetFolder());
}

// Climbs from the file's parent to the nearest place that exists and checks that one with its
// links resolved. For Pop/Lead with no Pop folder yet, the climb ends at the preset folder itself,
// which is allowed.
bool PresetManager::folderStaysInside (const juce::File& file) const
{
    const auto& folder = getPresetFolder();
    auto existing = file.getParentDirectory();
    // Links are not followed here, so a dangling link counts as something present and stops the
    // climb instead of being passed over as missing.
    while (existing != folder && FileSafety::statusOf (existing, false).kind == FileSafety::Kind::missing)
    {
        if (! existing.isAChildOf (folder))
            return false;
        existing = existing.getParentDirectory();
    }
    return FileSafety::liesWithin (existing, folder, true);
}

//==============================================================================
void PresetManager::savePreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto& folder = getPresetFolder();
    const auto file = PresetPaths::fileForName (folder, name);
    // The order matters: a refused name ends the test before any folder is made, and the preset
    // folder must exist before folderStaysInside can resolve it.
    if (file == juce::File() || ! folder.createDirectory() || ! folderStaysInside (file))
        return;

    // copyState brings the tree up to date with the parameters and returns a deep copy, so the
    // properties added below do not touch the live state.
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

bool PresetManager::loadPreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto file = PresetPaths::fileForName (getPresetFolder(), name);
    if (file == juce::File())
        return false;
    // Nothing of the processor has changed up to here, so a failed read leaves the current sound
    // and name as they were.
    auto newState = StateReader::readPresetTree (file, getPresetFolder());
    if (! newState.isValid())
        return false;

    // A preset without an order keeps the current one. The stored order is bounded before the
    // comparison, because processor.dspOrder was bounded by submitOrder as well.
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

    // Has to run before the restore, since it fills gaps in newState from the state that is about
    // to be replaced.
    carryTunerSettings (newState);
    processor.restoreParameterState (newState);

    // Written after the restore, so the name asked for wins over the one stored in the file, which
    // differs when the file was renamed.
    presetNameValue = name;
    return true;
}

// Keeps the current tuner settings that a preset does not mention; a value the preset does hold
// wins.
void PresetManager::carryTunerSettings (juce::ValueTree& newState) const
{
    for (const auto& child : apvts.state)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        // The child is copied because a ValueTree node can have only one parent, and this one
        // still belongs to the live state.
        if (id.startsWith ("tuner") && ! newState.getChildWithProperty ("id", id).isValid())
            newState.appendChild (child.createCopy(), nullptr);
    }

    // These two are properties of the root, not PARAM children, so the loop above does not reach
    // them.
    for (const auto* key : { &ParameterIds::tunerPresetKey, &ParameterIds::tunerPresetScale })
        if (! newState.hasProperty (*key) && apvts.state.hasProperty (*key))
            newState.setProperty (*key, apvts.state.getProperty (*key), nullptr);
}

void PresetManager::deletePreset (const juce::String& name)
{
    const auto access = processor.controlGuard.lock();
    const auto file = PresetPaths::fileForName (getPresetFolder(), name);
    if (file == juce::File() || ! folderStaysInside (file) || ! file.existsAsFile())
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
    // Wraps at the end. With three presets, index 2 goes to 0, and an unlisted current name (-1)
    // also starts at 0.
    const auto next = (current < 0 || current >= presets.size() - 1) ? 0 : current + 1;
    return loadPreset (presets[next]) ? next : -1;
}

int PresetManager::loadPreviousPreset()
{
    const auto access = processor.controlGuard.lock();
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;
    const auto current = presets.indexOf (presetNameValue.toString());
    // With three presets, 0 and an unlisted name (-1) both go to 2, and 2 goes to 1.
    const auto previous = current <= 0 ? presets.size() - 1 : current - 1;
    return loadPreset (presets[previous]) ? previous : -1;
}

juce::StringArray PresetManager::getAllPresets() const
{
    const auto access = processor.controlGuard.lock();
    juce::StringArray names;
    const auto& folder = getPresetFolder();
    const auto status = FileSafety::statusOf (folder, true);
    if (folder == juce::File() || status.kind != FileSafety::Kind::directory)
        return names;

    // Device and inode identify a folder together, as inode numbers repeat across devices. The top
    // folder is entered first so that it cannot be listed again from below.
    std::set<std::pair<juce::uint64, juce::uint64>> visited { { status.device, status.inode } };
    collectPresets (folder, visited, names);
    return names;
}

void PresetManager::collectPresets (const juce::File& directory,
                                    std::set<std::pair<juce::uint64, juce::uint64>>& visited,
                                    juce::StringArray& names) const
{
    // Depth first in the order the system lists the entries, as a recursive search does;
    // links to folders are not entered, so every real folder is reached once, by its path.
    const auto pattern = "*." + PresetPaths::fileExtension;
    FileSafety::forEachEntry (directory, [&] (const juce::File& entry, const FileSafety::Status& status) {
        if (status.kind == FileSafety::Kind::directory)
        {
            if (visited.insert ({ status.device, status.inode }).second)
                collectPresets (entry, visited, names);
            return;
        }
        // Where file names ignore case, Lead.PRESET is listed too. The cheap name test runs before
        // the file is examined.
        if (! entry.getFileName().matchesWildcard (pattern, ! juce::File::areFileNamesCaseSensitive())
            || ! isReadablePreset (entry))
            return;
        const auto name = PresetPaths::listedName (getPresetFolder(), entry);
        if (name.isNotEmpty())
            names.add (name);
    });
}

std::vector<int> PresetManager::getCurrentDspOrder() const
{
    const auto access = processor.controlGuard.lock();
    // Reads the order recorded in the state tree, not processor.dspOrder; an empty result means
    // none is recorded.
    if (! apvts.state.hasProperty ("dspOrder"))
        return {};
    return dspOrderFromVar (apvts.state.getProperty ("dspOrder"));
}
} // namespace Service
