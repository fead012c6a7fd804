/*
 * Checks the preset bar's name parsing, stepping, list and saving against real preset files. A rig
 * saves presets with rising drive values and then builds the bar, so the current name, the drive
 * and the list selection together tell which file was loaded. Clicks are posted as messages, so
 * the tests pump the message loop before they look at the result. The save dialog is replaced by a
 * callback that a test answers when it wants, even after the bar is destroyed.
 */
#include "modules/frame/PresetPanel.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The module preset bar over the Distortion module's preset service.
namespace
{
struct BarRig : ModuleEditorRig
{
    // Writes the presets, each with its own drive, then builds the bar.
    PresetPanel& build (const std::vector<juce::String>& names)
    {
        auto drive = 1.0f;
        for (const auto& name : names)
        {
            // The post-increment ties each preset to its place in names: the first holds drive 1,
            // the second 2, the third 3. Later checks read the drive to tell which file was
            // loaded.
            setParameter ("distDrive", drive++);
            processor.presetManager->savePreset (name);
        }
        bar = std::make_unique<PresetPanel> (*processor.presetManager);
        return *bar;
    }

    juce::String current() const { return processor.presetManager->getCurrentPreset(); }

    // Destroyed before the base rig, so the bar goes before the processor whose preset manager it
    // was given.
    std::unique_ptr<PresetPanel> bar;
};

// Makes the current preset name the given one (empty or absent from the folder included).
void setCurrentName (AudioPluginAudioProcessor& processor, const juce::String& name)
{
    processor.parameters.state.setProperty ("presetName", name, nullptr);
}
} // namespace

TEST (ModulePresetBar, NameFromTheChosenPath)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // The name starts after the last slash or backslash and ends at the last dot, so a.b.preset
    // gives a.b. A dot that opens the name cuts nothing: .preset stays whole.
    const Case cases[] = {
        { "/home/u/Documents/ZEL/x/a.preset", "a" },
        { "/x/a.b.preset", "a.b" },
        { "/x/.preset", ".preset" },
        { "/x/plain", "plain" },
        { "a.preset", "a" },
        { "C:\\Users\\u\\Warm.preset", "Warm" },
        { "/x/trailing.", "trailing" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPanel::nameFromPath (c.path), juce::String (c.name)) << c.path;
}

TEST (ModulePresetBar, PreviousAndNextReadTheFolderAndWrap)
{
    struct Case
    {
        const char* name;
        std::vector<juce::String> presets;
        juce::String currentBefore;
        int direction;
        juce::String loaded; // empty: nothing loads
        // Item ids count from 1; 0 means that nothing is selected.
        int selectedId;
    };
    // An absent name has no place to step from, so next takes the first preset and previous the
    // last. The case with "b" shows that names compare exactly: were it taken for "B", next would
    // load "C" instead of "A".
    const Case cases[] = {
        { "empty folder, next", {}, "", 1, "", 0 },
        { "empty folder, previous", {}, "", -1, "", 0 },
        { "one preset, next reloads it", { "Only" }, "Only", 1, "Only", 1 },
        { "one preset, previous reloads it", { "Only" }, "Only", -1, "Only", 1 },
        { "next from the middle", { "A", "B", "C" }, "B", 1, "C", 3 },
        { "previous from the middle", { "A", "B", "C" }, "B", -1, "A", 1 },
        { "next wraps to the first", { "A", "B", "C" }, "C", 1, "A", 1 },
        { "previous wraps to the last", { "A", "B", "C" }, "A", -1, "C", 3 },
        { "absent name, next gives the first", { "A", "B", "C" }, "Gone", 1, "A", 1 },
        { "absent name, previous gives the last", { "A", "B", "C" }, "Gone", -1, "C", 3 },
        { "empty name, next gives the first", { "A", "B", "C" }, "", 1, "A", 1 },
        { "case matters", { "A", "B", "C" }, "b", 1, "A", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarRig rig;
        auto& bar = rig.build (c.presets);
        setCurrentName (rig.processor, c.currentBefore);
        // No saved preset holds 20, so the value stays only if nothing loads.
        rig.setParameter ("distDrive", 20.0f);

        (c.direction > 0 ? bar.nextButton : bar.previousButton).triggerClick();
        // triggerClick posts its click instead of running it, so the handler needs the message
        // loop to turn before the checks.
        pump (10);
        EXPECT_EQ (bar.presetList.getSelectedId(), c.selectedId);
        if (c.loaded.isEmpty())
        {
            EXPECT_EQ (rig.current(), c.currentBefore);
            EXPECT_NEAR (rig.parameter ("distDrive"), 20.0f, 1e-3f);
        }
        else
        {
            EXPECT_EQ (rig.current(), c.loaded);
            // Names were saved in table order, so the index gives the drive: "C" at index 2 was
            // saved with 3.
            const auto position = std::find (c.presets.begin(), c.presets.end(), c.loaded) - c.presets.begin();
            EXPECT_NEAR (rig.parameter ("distDrive"), 1.0f + (float) position, 1e-3f);
        }
    }
}

TEST (ModulePresetBar, StepsReachFilesAddedSinceTheListWasFilled)
{
    BarRig rig;
    auto& bar = rig.build ({ "A", "B" });
    EXPECT_EQ (bar.presetList.getNumItems(), 2);
    EXPECT_EQ (bar.presetList.getSelectedId(), 2); // "B", saved last, is current
    // A plain file copy bypasses the bar and the manager: C.preset repeats A's content, its stored
    // name and drive 1 included, and the list keeps two items.
    rig.presetFolder().getChildFile ("A.preset").copyFileTo (rig.presetFolder().getChildFile ("C.preset"));
    EXPECT_EQ (bar.presetList.getNumItems(), 2);

    // The step reaches "C" at once; it holds the name "A", so the bar goes on from "A".
    bar.nextButton.triggerClick();
    pump (10);
    EXPECT_EQ (rig.current(), "A");
    EXPECT_NEAR (rig.parameter ("distDrive"), 1.0f, 1e-3f);
    EXPECT_EQ (bar.presetList.getSelectedId(), 0); // the list has no third item yet
    // Going on from "A" gives "B" with drive 2. Had the bar remembered the file it stepped to,
    // next would have wrapped from "C" to "A".
    bar.nextButton.triggerClick();
    pump (10);
    EXPECT_EQ (rig.current(), "B");
    EXPECT_NEAR (rig.parameter ("distDrive"), 2.0f, 1e-3f);
    EXPECT_EQ (bar.presetList.getNumItems(), 2);
}

TEST (ModulePresetBar, TheListHoldsTheFolderFlatAndLoadsThePick)
{
    BarRig rig;
    rig.presetFolder().getChildFile ("sub").createDirectory();
    // Saved out of alphabetical order, so a list in save order would fail below. Warm holds drive
    // 1 and Airy, saved last, is current.
    auto& bar = rig.build ({ "Warm", "Bright", "Airy" });
    rig.presetFolder().getChildFile ("Warm.preset").copyFileTo (rig.presetFolder().getChildFile ("sub/Deep.preset"));
    bar.refreshList();
    ASSERT_EQ (bar.presetList.getNumItems(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (bar.presetList.getItemId (i), i + 1);
        EXPECT_EQ (bar.presetList.getItemText (i), (juce::StringArray { "Airy", "Bright", "Warm" })[i]);
    }
    EXPECT_EQ (bar.presetList.getText(), "Airy");

    // Id 3 is the third name in sorted order, Warm, though it was saved first. The synchronous
    // notification runs the handler inside this call, so no pump is needed.
    bar.presetList.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.current(), "Warm");
    EXPECT_NEAR (rig.parameter ("distDrive"), 1.0f, 1e-3f);

    // A current name the folder lacks selects nothing.
    setCurrentName (rig.processor, "Elsewhere");
    bar.refreshList();
    EXPECT_EQ (bar.presetList.getSelectedId(), 0);
    EXPECT_EQ (bar.presetList.getText(), "");
}

TEST (ModulePresetBar, SaveNamesThePresetAfterTheChosenFileInThePresetFolder)
{
    struct Case
    {
        const char* name;
        juce::File answer;
        juce::String saved; // empty: nothing saved
    };
    // This folder is never created; the check after each answer shows that the save takes only the
    // name from the chosen file.
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("elsewhere");
    const Case cases[] = {
        { "with the extension", elsewhere.getChildFile ("Vocal.preset"), "Vocal" },
        { "with more dots", elsewhere.getChildFile ("Take.2.preset"), "Take.2" },
        { "without an extension", elsewhere.getChildFile ("Plain"), "Plain" },
        { "cancelled", juce::File(), "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarRig rig;
        auto& bar = rig.build ({ "Old" });
        juce::File askedIn;
        std::function<void (const juce::File&)> answer;
        // Stands in for the file dialog: it keeps the callback, so the test can change the folder
        // between the question and the answer.
        bar.setSaveFileQuestion (
            [&] (const juce::File& folder, std::function<void (const juce::File&)> done)
            {
                askedIn = folder;
                answer = std::move (done);
            });
        bar.saveButton.triggerClick();
        pump (10);
        ASSERT_NE (answer, nullptr);
        EXPECT_EQ (askedIn, rig.presetFolder());

        // A file added meanwhile shows after the save, cancelled or not.
        rig.presetFolder().getChildFile ("Old.preset").copyFileTo (rig.presetFolder().getChildFile ("Zed.preset"));
        answer (c.answer);
        EXPECT_FALSE (elsewhere.exists());
        const auto presets = rig.processor.presetManager->getAllPresets();
        // Old and Zed make 2; a save adds the third.
        EXPECT_EQ (presets.size(), c.saved.isEmpty() ? 2 : 3);
        EXPECT_EQ (bar.presetList.getNumItems(), presets.size());
        EXPECT_EQ (rig.current(), c.saved.isEmpty() ? juce::String ("Old") : c.saved);
        EXPECT_EQ (bar.presetList.getText(), rig.current());
        if (c.saved.isNotEmpty())
        {
            EXPECT_TRUE (rig.presetFolder().getChildFile (c.saved + ".preset").existsAsFile());
        }
    }
}

TEST (ModulePresetBar, AnAnswerAfterTheBarIsGoneSavesNothing)
{
    BarRig rig;
    auto& bar = rig.build ({});
    std::function<void (const juce::File&)> answer;
    bar.setSaveFileQuestion ([&] (const juce::File&, std::function<void (const juce::File&)> done)
                             { answer = std::move (done); });
    bar.saveButton.triggerClick();
    pump (10);
    ASSERT_NE (answer, nullptr);
    // The callback outlives the bar and must do nothing once it is gone. The preset manager is
    // still alive, so a save that got through would show up in the empty folder.
    rig.bar.reset();
    answer (juce::File ("/x/Late.preset"));
    EXPECT_TRUE (rig.processor.presetManager->getAllPresets().isEmpty());
}
