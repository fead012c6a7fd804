/*
 * Exercises the preset service through a real processor, with files in a temporary root. The
 * fixture points the static preset root at a new folder before it builds the processor, and puts
 * the old root back after destroying it. Most tests save a preset, change the live state, load the
 * preset again and compare parameters, section order and the current name. The later ones feed the
 * service damaged files, special files and links, and expect a refused load to leave the state as
 * it was.
 */
#include "core/SectionOrder.h"
#include "core/ids/MasterIds.h"
#include "core/preset/PresetManager.h"
#include "core/preset/PresetPaths.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/core/HostileFiles.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own preset root and restores the shared one afterwards.
class PresetManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The root is static and shared by all managers, so the old value is kept before it is
        // overwritten.
        previousRoot = Service::PresetManager::getPresetRoot();
        // createTempFile() only picks an unused path, hence the createDirectory() that follows.
        root = juce::File::createTempFile ("presets");
        root.createDirectory();
        Service::PresetManager::setPresetRoot (root);
        processor = std::make_unique<ZELBasePluginAudioProcessor>();
    }

    void TearDown() override
    {
        // The processor goes first, so its preset manager is gone before its folder is deleted and
        // the root changes back.
        processor.reset();
        root.deleteRecursively();
        Service::PresetManager::setPresetRoot (previousRoot);
    }

    Service::PresetManager& presets() { return *processor->presetManager; }
    juce::File folder() const { return root.getChildFile ("ZEL/ZEL Cantora"); }

    void setMix (float percent)
    {
        auto* mix = processor->apvts.getParameter (ParameterIds::mainMix);
        // setValueNotifyingHost() expects a normalised 0 to 1 value, so the percentage is
        // converted first.
        mix->setValueNotifyingHost (mix->convertTo0to1 (percent));
    }
    // The raw value is in the parameter's own units, so it compares directly with the percentage
    // given to setMix().
    float mix() const { return processor->apvts.getRawParameterValue (ParameterIds::mainMix)->load(); }

    juce::File previousRoot, root;
    std::unique_ptr<ZELBasePluginAudioProcessor> processor;
};
} // namespace

TEST_F (PresetManagerTest, CreatesTheFolderTreeOnFirstUseOnce)
{
    EXPECT_FALSE (root.getChildFile ("ZEL").exists()) << "building the processor touches no file";
    // This first call is what creates the tree; the checks below rely on it.
    EXPECT_EQ (presets().getPresetFolder(), folder());
    for (const auto& category : PresetPaths::categoryNames())
        EXPECT_TRUE (folder().getChildFile (category).isDirectory()) << category;
    for (const auto& scale : { "Major", "Minor" })
        for (const auto& key : PresetPaths::keyNames())
            EXPECT_TRUE (folder().getChildFile (scale).getChildFile (key).isDirectory()) << scale << "/" << key;
    // Key folders belong to Major and Minor only.
    EXPECT_FALSE (folder().getChildFile ("Male").getChildFile ("C").exists());

    // Minor itself remains. A second manager must take the existing category as it is and not
    // rebuild the deleted key folder inside it.
    folder().getChildFile ("Minor/C").deleteRecursively();
    ZELBasePluginAudioProcessor second;
    EXPECT_EQ (second.presetManager->getPresetFolder(), folder());
    EXPECT_FALSE (folder().getChildFile ("Minor/C").exists()) << "an existing category is left alone";
    EXPECT_TRUE (second.presetManager->getAllPresets().isEmpty());
}

TEST_F (PresetManagerTest, SaveListLoadByNameShape)
{
    struct Case
    {
        const char* name;
        const char* relativeFile;
        float mixPercent;
    };
    // Covers the three name shapes: a bare name, category/name and scale/key/name. Each case has
    // its own mix value, so a load that reads the wrong file is noticed.
    const Case cases[] = {
        { "Soft", "Soft.preset", 10.0f },
        { "Male/Soft", "Male/Soft.preset", 20.0f },
        { "Major/C#/Bright", "Major/C#/Bright.preset", 30.0f },
        { "Minor/A/Dark", "Minor/A/Dark.preset", 40.0f },
        { "Take 1.2", "Take 1.2.preset", 50.0f },    // a dot of the name's own is kept
        { "Pop/v2.final", "Pop/v2.final.preset", 60.0f },
    };
    for (const auto& c : cases)
    {
        setMix (c.mixPercent);
        presets().savePreset (c.name);
        EXPECT_TRUE (folder().getChildFile (c.relativeFile).existsAsFile()) << c.name;
        EXPECT_EQ (presets().presetNameValue.toString(), c.name);
    }
    auto listed = presets().getAllPresets();
    // The listing order is not under test here, so both sides are compared sorted.
    listed.sort (false);
    EXPECT_EQ (listed,
               juce::StringArray ({ "Major/C#/Bright", "Male/Soft", "Minor/A/Dark", "Pop/v2.final", "Soft", "Take 1.2" }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 99 is none of the saved values, so a load that changes nothing fails the check.
        setMix (99.0f);
        EXPECT_TRUE (presets().loadPreset (c.name));
        EXPECT_NEAR (mix(), c.mixPercent, 0.01f);
        EXPECT_EQ (presets().presetNameValue.toString(), c.name);
        // The name is also kept as a property of the state tree, not just in presetNameValue.
        EXPECT_EQ (processor->apvts.state.getProperty ("presetName").toString(), c.name);
        EXPECT_FALSE (processor->undoManager.canUndo()) << "a load clears the undo history";
    }
}

TEST_F (PresetManagerTest, FilesOutsideTheListedShapes)
{
    setMix (25.0f);
    presets().savePreset ("Elsewhere/Odd");
    ASSERT_TRUE (folder().getChildFile ("Elsewhere/Odd.preset").existsAsFile());
    EXPECT_FALSE (presets().getAllPresets().contains ("Elsewhere/Odd")) << "unknown folders are not listed";
    // The mix moves away from the saved 25, so its return proves that the file was read.
    setMix (90.0f);
    presets().loadPreset ("Elsewhere/Odd");
    EXPECT_NEAR (mix(), 25.0f, 0.01f) << "but load by folder name";
}

TEST_F (PresetManagerTest, NamesThatLeaveThePresetFolderAreRefused)
{
    // Empty and dot names, paths that climb out, absolute and home paths, too many parts, a key
    // that does not exist (H), empty parts and a backslash. Three parts are accepted only as
    // scale/key/name, which is why a/b/c is refused while Major/C#/Bright is not.
    const char* refused[] = { "", ".", "..", "../escape", "Male/../../escape", "/tmp/abs", "~/home",
                              "a/b/c", "Major/H/name", "Major/C/", "Male//x", "back\\slash", "a/b/c/d" };
    setMix (33.0f);
    // Gives the current name a value that each refused save, load and delete below must leave
    // alone.
    presets().savePreset ("Known");
    for (const auto* name : refused)
    {
        SCOPED_TRACE (name);
        presets().savePreset (name);
        EXPECT_FALSE (presets().loadPreset (name));
        presets().deletePreset (name);
        EXPECT_EQ (presets().presetNameValue.toString(), "Known");
    }
    // With the one legitimate preset gone, whatever the searches below find was written by a
    // refused name.
    presets().deletePreset ("Known");
    juce::Array<juce::File> everything;
    root.getParentDirectory().findChildFiles (everything, juce::File::findFiles, false, "*.preset");
    EXPECT_TRUE (everything.isEmpty()) << "nothing was written next to the root";
    // Both "../escape" and "Male/../../escape" would resolve to this file, one level above the
    // preset folder.
    EXPECT_FALSE (root.getChildFile ("ZEL/escape.preset").exists());
    EXPECT_TRUE (presets().getAllPresets().isEmpty());
}

TEST_F (PresetManagerTest, NextAndPreviousWrap)
{
    for (const auto* name : { "A", "B", "C" })
        presets().savePreset (name);
    const auto list = presets().getAllPresets();
    ASSERT_EQ (list.size(), 3);

    // Setting the name alone moves the current position; no load is needed. The calls below return
    // the index of the preset they loaded.
    presets().presetNameValue = list[list.size() - 1];
    EXPECT_EQ (presets().loadNextPreset(), 0);
    EXPECT_EQ (presets().presetNameValue.toString(), list[0]);
    EXPECT_EQ (presets().loadNextPreset(), 1);
    EXPECT_EQ (presets().loadPreviousPreset(), 0);
    EXPECT_EQ (presets().loadPreviousPreset(), 2) << "previous of the first wraps to the last";
    // With a name that is not in the list, previous starts from the last preset and next from the
    // first.
    presets().presetNameValue = "not a preset";
    EXPECT_EQ (presets().loadPreviousPreset(), 2);
    presets().presetNameValue = "";
    EXPECT_EQ (presets().loadNextPreset(), 0);
}

TEST_F (PresetManagerTest, DeleteCurrentPreset)
{
    presets().savePreset ("Male/Gone");
    presets().deletePreset ("Male/Gone");
    EXPECT_FALSE (folder().getChildFile ("Male/Gone.preset").exists());
    EXPECT_EQ (presets().presetNameValue.toString(), "");
    // The list is empty after the delete, and -1 says that nothing could be loaded.
    EXPECT_EQ (presets().loadNextPreset(), -1);
    EXPECT_EQ (presets().loadPreviousPreset(), -1);

    presets().savePreset ("Keep");
    presets().deletePreset ("Missing");
    EXPECT_EQ (presets().presetNameValue.toString(), "Keep") << "a failed delete keeps the name";
}

TEST_F (PresetManagerTest, LoadHandsOverDifferingOrders)
{
    // The 5 in the order is the extra slot, so the extra processor's flag and kind are set to
    // match before saving.
    processor->submitOrder ({ 2, 0, 1, 3, 4, 5 }, false);
    processor->hasExtraProcessor = true;
    processor->extraProcessorType = 4;
    processor->eqUIState = false;
    presets().savePreset ("Ordered");

    // Each value that was saved is now changed, so the checks after the load cannot pass on
    // leftovers.
    processor->submitOrder ({ 0, 1, 2, 3, 4 }, false);
    processor->hasExtraProcessor = false;
    processor->extraProcessorType = 0;
    processor->eqUIState = true;
    // Cleared after submitOrder(), so that finding it set later can only be the work of the load.
    processor->orderDirty = false;
    presets().loadPreset ("Ordered");

    EXPECT_EQ (processor->dspOrder, (std::vector<int> { 2, 0, 1, 3, 4, 5 }));
    EXPECT_TRUE (processor->hasExtraProcessor);
    EXPECT_TRUE (processor->orderDirty);
    EXPECT_EQ (processor->extraProcessorType.load(), 4);
    EXPECT_FALSE (processor->eqUIState);
    std::vector<int> forEditor;
    // The load also queues the order for the editor, which takes it from this fifo.
    ASSERT_TRUE (presets().presetOrderFifo.pull (forEditor));
    EXPECT_EQ (forEditor, processor->dspOrder);

    processor->orderDirty = false;
    presets().loadPreset ("Ordered");
    EXPECT_FALSE (processor->orderDirty) << "the same order is not handed over again";
    // The one queued order was pulled above, so a false here means that the second load queued
    // nothing.
    EXPECT_FALSE (presets().presetOrderFifo.pull (forEditor));
}

TEST_F (PresetManagerTest, TunerKeyPropertiesCarryOver)
{
    presets().savePreset ("NoTuner");
    auto file = folder().getChildFile ("NoTuner.preset");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Makes the file look like a preset saved without these two properties.
    xml->removeAttribute ("tunerPresetKey");
    xml->removeAttribute ("tunerPresetScale");
    ASSERT_TRUE (xml->writeTo (file));

    // Set after saving. The load has to keep the values of the running state where the file has
    // none, instead of dropping them.
    processor->apvts.state.setProperty ("tunerPresetKey", 7, nullptr);
    processor->apvts.state.setProperty ("tunerPresetScale", 2, nullptr);
    presets().loadPreset ("NoTuner");
    EXPECT_EQ ((int) processor->apvts.state.getProperty ("tunerPresetKey"), 7);
    EXPECT_EQ ((int) processor->apvts.state.getProperty ("tunerPresetScale"), 2);
}

TEST_F (PresetManagerTest, CorruptOrHostileFilesChangeNothing)
{
    setMix (45.0f);
    presets().savePreset ("Good");
    const auto good = folder().getChildFile ("Good.preset").loadFileAsString();
    // Differs from the 45 stored in the good preset, so even a partly applied file would show in
    // the mix.
    setMix (70.0f);
    const auto orderBefore = processor->dspOrder;

    juce::StringArray texts;
    texts.add ("");
    texts.add ("not xml at all");
    texts.add ("<other a=\"1\"/>");
    // An entity that refers to itself, to catch endless expansion; the next text names an external
    // file as its entity.
    texts.add ("<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"&a;\">]><parameters x=\"&a;\"/>");
    texts.add ("<!DOCTYPE p [<!ENTITY e SYSTEM \"/etc/passwd\">]><parameters presetName=\"&e;\"/>");
    // 200000 elements opened and none closed, which strains a parser that recurses once per level.
    texts.add (juce::String::repeatedString ("<parameters>", 200000));
    // Cuts the good file after 1, 38, 75 and so on characters, so the break falls inside tags,
    // names and values alike.
    for (int length = 1; length < good.length(); length += 37)
        texts.add (good.substring (0, length));
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    juce::Random random (11);
    for (int i = 0; i < 1000; ++i)
    {
        juce::String noise;
        // Lengths run from 1 to 300 and characters from 1 to 0x2ff; zero is left out because it
        // would end the string early.
        for (int length = random.nextInt (300) + 1; --length >= 0;)
            noise << juce::String::charToString ((juce::juce_wchar) (random.nextInt (0x2ff) + 1));
        texts.add (noise);
    }

    const auto target = folder().getChildFile ("Bad.preset");
    for (const auto& text : texts)
    {
        // contains() is case-sensitive, so the entity text above, with its lower-case element
        // name, is still tried.
        if (text.startsWith ("<?xml") && text.contains ("PARAM"))
            continue; // truncations that still parse are ordinary presets
        target.replaceWithText (text);
        ASSERT_FALSE (presets().loadPreset ("Bad"));
        ASSERT_NEAR (mix(), 70.0f, 0.01f);
        ASSERT_EQ (processor->dspOrder, orderBefore);
    }
}

TEST_F (PresetManagerTest, StoredOrdersAreBoundedOnLoad)
{
    presets().savePreset ("Repeats");
    const auto file = folder().getChildFile ("Repeats.preset");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    auto tree = juce::ValueTree::fromXml (*xml);
    // Eight entries: the second 3, 4 and 5 and the unknown 9 each become 6, and the eighth, 0, is
    // dropped. That leaves 3, 6, 4, 6, 5, 6, 6.
    tree.setProperty ("dspOrder", dspOrderToVar ({ 3, 3, 4, 4, 5, 5, 9, 0 }), nullptr);
    tree.setProperty ("hasExtraProcessor", true, nullptr);
    ASSERT_TRUE (tree.createXml()->writeTo (file));

    EXPECT_TRUE (presets().loadPreset ("Repeats"));
    const std::vector<int> bounded { 3, 6, 4, 6, 5, 6, 6 };
    EXPECT_EQ (processor->dspOrder, bounded) << "each section once, seven places";
    EXPECT_TRUE (processor->hasExtraProcessor);
    std::vector<int> forEditor;
    ASSERT_TRUE (presets().presetOrderFifo.pull (forEditor));
    EXPECT_EQ (forEditor, bounded);
}

// What a machine may hold in the preset folder: the list finishes at once with the real
// presets only, and every refused file fails its load without reading or changing anything.
TEST_F (PresetManagerTest, HostileEntriesAreSkippedAndTheListFinishes)
{
    using HostileFiles::Kind;
    setMix (20.0f);
    presets().savePreset ("Good");
    presets().savePreset ("Male/Fine");
    // Lies inside the temporary root, so TearDown() removes it, but outside the preset folder, so
    // the service must not reach it.
    const auto outside = root.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory());
    // A valid preset, so refusing it can only be due to where it lies, not to what it holds.
    ASSERT_TRUE (folder().getChildFile ("Good.preset").copyFileTo (outside.getChildFile ("Leak.preset")));
    // link() clears its path with unlink(), which does not remove a folder, so HipHop has to go
    // before a link can take its name.
    ASSERT_TRUE (folder().getChildFile ("HipHop").deleteRecursively());
    // Kept in a variable because the table of links stores a raw pointer into this string.
    const auto outsidePreset = outside.getChildFile ("Leak.preset").getFullPathName();

    const std::pair<const char*, Kind> made[] = {
        { "Fifo.preset", Kind::fifo },         { "Huge.preset", Kind::hugeSparse },
        { "Female/Zero.preset", Kind::linkToZero }, { "Pop/Random.preset", Kind::linkToUrandom },
        { "Loop.preset", Kind::linkToItself }, { "Root", Kind::linkToRoot },
        { "Dir.preset", Kind::folder },
    };
    for (const auto& [path, kind] : made)
        ASSERT_TRUE (HostileFiles::make (folder().getChildFile (path), kind)) << path;
    // Two links that point at each other, folder links to the parent and to the folder itself, a
    // file and a folder link that lead outside, and one link that stays inside.
    const std::pair<const char*, const char*> links[] = {
        { "Rock/Ping.preset", "Pong.preset" }, { "Rock/Pong.preset", "Ping.preset" },
        { "Male/Up", ".." },                   { "Female/Self", "." },
        { "Outside.preset", outsidePreset.toRawUTF8() }, { "HipHop", outside.getFullPathName().toRawUTF8() },
        { "Inside.preset", "Good.preset" },
    };
    for (const auto& [path, target] : links)
        ASSERT_TRUE (HostileFiles::link (folder().getChildFile (path), target)) << path;

    const auto before = HostileFiles::residentBytes();
    juce::StringArray listed;
    {
        // The inner scope ends the deadline as soon as the list is there. A listing that loops
        // would end the process after one second.
        HostileFiles::Deadline deadline (1.0, "listing the presets");
        listed = presets().getAllPresets();
    }
    listed.sort (false);
    EXPECT_EQ (listed, juce::StringArray ({ "Good", "Inside", "Male/Fine" }));

    setMix (70.0f);
    for (const auto* name : { "Fifo", "Huge", "Female/Zero", "Pop/Random", "Loop", "Rock/Ping", "Dir", "Outside",
                              "HipHop/Leak", "Missing", "Male/Missing" })
    {
        SCOPED_TRACE (name);
        HostileFiles::Deadline deadline (1.0, "loading a refused preset");
        EXPECT_FALSE (presets().loadPreset (name)) << "the load reports its failure";
        EXPECT_NEAR (mix(), 70.0f, 0.01f);
        // Male/Fine was the last preset saved, so it stays the current name through each refused
        // load.
        EXPECT_EQ (presets().presetNameValue.toString(), "Male/Fine");
    }
    // Reading the 2 GB file or an endless device into memory would far exceed 64 MB.
    EXPECT_LT (HostileFiles::residentBytes() - before, (juce::int64) 64 * 1024 * 1024);

    EXPECT_TRUE (presets().loadPreset ("Inside")) << "a link that stays inside the folder is followed";
    EXPECT_NEAR (mix(), 20.0f, 0.01f);

    // HipHop is now a link to the outside folder, so a plain write would create Written.preset
    // there.
    presets().savePreset ("HipHop/Written");
    EXPECT_FALSE (outside.getChildFile ("Written.preset").exists()) << "no write through a link out of the folder";
    presets().deletePreset ("HipHop/Leak");
    presets().deletePreset ("Outside");
    EXPECT_TRUE (outside.getChildFile ("Leak.preset").existsAsFile()) << "nothing outside is deleted";
    // Asks about the link itself, since exists() would follow it to its target.
    EXPECT_FALSE (folder().getChildFile ("Outside.preset").isSymbolicLink()) << "the link itself may go";
}

// Stands apart from the fixture, which would set a usable root.
TEST (PresetManagerRoot, EmptyRootDisablesTheService)
{
    const auto previous = Service::PresetManager::getPresetRoot();
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // The root is static, so it is put back below, once the processor has gone out of scope.
    Service::PresetManager::setPresetRoot (juce::File());
    {
        ZELBasePluginAudioProcessor p;
        p.presetManager->savePreset ("Nowhere");
        p.presetManager->loadPreset ("Nowhere");
        EXPECT_TRUE (p.presetManager->getAllPresets().isEmpty());
        EXPECT_EQ (p.presetManager->loadNextPreset(), -1);
        EXPECT_EQ (p.presetManager->presetNameValue.toString(), "");
    }
    Service::PresetManager::setPresetRoot (previous);
    // Places where a path built from an empty root could end up: the working directory or the top
    // of the file system.
    EXPECT_FALSE (cwd.getChildFile ("ZEL").exists());
    EXPECT_FALSE (juce::File ("/ZEL").exists());
    EXPECT_FALSE (cwd.getChildFile ("Nowhere.preset").exists());
}
