#include "core/ids/MasterIds.h"
#include "core/preset/PresetManager.h"
#include "gui/editor/preset/PresetPanel.h"
#include "tests/gui/editor/EditorRig.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Answers the bar's questions at once, as a user would, and records them.
struct ScriptedPrompts : PresetPrompts
{
    void askForSaveFile (const juce::File& folder, std::function<void (const juce::File&)> done) override
    {
        askedFolder = folder;
        done (chosenFile);
    }
    void askToOverwrite (const juce::String& presetName, std::function<void (bool)> done) override
    {
        overwriteAsked.add (presetName);
        done (overwrite);
    }
    void tell (const juce::String& title, const juce::String&) override { told.add (title); }

    juce::File chosenFile;
    bool overwrite = false;
    juce::File askedFolder;
    juce::StringArray overwriteAsked, told;
};

// Each test gets its own preset root, a processor and a bar on its preset manager.
class PresetPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        previousRoot = Service::PresetManager::getPresetRoot();
        root = juce::File::createTempFile ("bar-presets");
        root.createDirectory();
        Service::PresetManager::setPresetRoot (root);
        processor = std::make_unique<ZELBasePluginAudioProcessor>();
    }

    void TearDown() override
    {
        bar.reset();
        processor.reset();
        root.deleteRecursively();
        Service::PresetManager::setPresetRoot (previousRoot);
    }

    PresetPanel& openBar()
    {
        bar = std::make_unique<PresetPanel> (*processor->presetManager);
        auto scripted = std::make_unique<ScriptedPrompts>();
        prompts = scripted.get();
        bar->setPrompts (std::move (scripted));
        return *bar;
    }

    juce::File folder() const { return root.getChildFile ("ZEL/ZEL Cantora"); }

    // A preset file with the mix at percent, written by the manager itself.
    void writePreset (const juce::String& relativeName, float percent)
    {
        setMix (percent);
        auto& manager = *processor->presetManager;
        const auto parts = juce::StringArray::fromTokens (relativeName, "/", "");
        manager.savePreset (parts[parts.size() - 1]);
        const auto saved = folder().getChildFile (parts[parts.size() - 1] + ".preset");
        const auto target = folder().getChildFile (relativeName + ".preset");
        if (saved != target)
        {
            target.getParentDirectory().createDirectory();
            saved.moveFileTo (target);
        }
        manager.presetNameValue = juce::String();
    }

    void setMix (float percent)
    {
        auto* mix = processor->apvts.getParameter (ParameterIds::mainMix);
        mix->setValueNotifyingHost (mix->convertTo0to1 (percent));
    }
    float mix() const { return processor->apvts.getRawParameterValue (ParameterIds::mainMix)->load(); }
    juce::String currentName() const { return processor->presetManager->presetNameValue.toString(); }

    // The item of the menu with this relative name, or none.
    std::optional<int> idOf (const juce::String& relativeName) const
    {
        for (int id = 100; id < 1000; ++id)
            if (bar->relativeNameOf (id) == relativeName)
                return id;
        return std::nullopt;
    }

    juce::File previousRoot, root;
    std::unique_ptr<ZELBasePluginAudioProcessor> processor;
    std::unique_ptr<PresetPanel> bar;
    ScriptedPrompts* prompts = nullptr;
};

juce::StringArray subMenuTitles (const juce::PopupMenu& menu)
{
    juce::StringArray titles;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr)
            titles.add (it.getItem().text);
    return titles;
}

const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == title)
            return it.getItem().subMenu.get();
    return nullptr;
}

juce::Array<int> itemIds (const juce::PopupMenu& menu)
{
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu == nullptr)
            ids.add (it.getItem().itemID);
    return ids;
}
} // namespace

TEST_F (PresetPanelTest, EmptyTreeGivesFifteenEmptyMenusAndTwelveKeysUnderMajorAndMinor)
{
    auto& panel = openBar();
    const auto& menu = *panel.presetList.getRootMenu();
    EXPECT_EQ (subMenuTitles (menu),
               juce::StringArray ({ "Male", "Female", "Pop", "HipHop", "R&B", "Electronic", "Rock", "Major", "Minor",
                                    "Dynamics", "EQ", "Saturation", "Spatial", "FX", "User Presets" }));
    for (const auto* mode : { "Major", "Minor" })
    {
        const auto* keys = subMenu (menu, mode);
        ASSERT_NE (keys, nullptr);
        EXPECT_EQ (subMenuTitles (*keys),
                   juce::StringArray ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }))
            << mode;
    }
    EXPECT_EQ (panel.presetList.getNumItems(), 0);
    EXPECT_EQ (panel.presetList.getSelectedId(), 0);
}

TEST_F (PresetPanelTest, ItemsAreNumberedFromAHundredInMenuOrderAndTheCurrentOneIsSelected)
{
    for (const auto* name :
         { "Male/A", "Male/B", "Male/C", "Female/D", "Female/E", "Major/C/Soft", "FX Presets/Wide", "Mine" })
        writePreset (name, 50.0f);
    processor->presetManager->presetNameValue = "Major/C/Soft";

    auto& panel = openBar();
    const auto& menu = *panel.presetList.getRootMenu();
    auto male = itemIds (*subMenu (menu, "Male"));
    auto female = itemIds (*subMenu (menu, "Female"));
    male.sort();
    female.sort();
    EXPECT_EQ (male, juce::Array<int> ({ 100, 101, 102 }));
    EXPECT_EQ (female, juce::Array<int> ({ 103, 104 }));
    EXPECT_EQ (itemIds (*subMenu (*subMenu (menu, "Major"), "C")), juce::Array<int> ({ 105 }));
    EXPECT_EQ (itemIds (*subMenu (menu, "FX")), juce::Array<int> ({ 106 }));
    EXPECT_EQ (itemIds (*subMenu (menu, "User Presets")), juce::Array<int> ({ 107 }));

    EXPECT_EQ (panel.presetList.getSelectedId(), 105);
    EXPECT_EQ (panel.presetList.getText(), "Soft");
}

// Two presets of one name in different folders: the item picked is the one loaded.
TEST_F (PresetPanelTest, PickedItemLoadsThatFileAmongPresetsOfTheSameName)
{
    writePreset ("Male/Bright", 20.0f);
    writePreset ("Minor/A/Bright", 35.0f);
    writePreset ("Bright", 70.0f); // last: the helper saves through the user folder
    setMix (100.0f);
    auto& panel = openBar();

    struct Case
    {
        const char* relativeName;
        float mix;
    };
    for (const auto& c : { Case { "Male/Bright", 20.0f }, Case { "Bright", 70.0f }, Case { "Minor/A/Bright", 35.0f } })
    {
        SCOPED_TRACE (c.relativeName);
        const auto id = idOf (c.relativeName);
        ASSERT_TRUE (id.has_value());
        panel.presetList.setSelectedId (*id, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (mix(), c.mix);
        EXPECT_EQ (currentName(), c.relativeName);
    }
}

TEST_F (PresetPanelTest, UnreadablePresetLeavesTheSettingsAndSaysSo)
{
    writePreset ("Pop/Broken", 20.0f);
    folder().getChildFile ("Pop/Broken.preset").replaceWithText ("not a preset");
    setMix (64.0f);
    auto& panel = openBar();

    panel.presetList.setSelectedId (*idOf ("Pop/Broken"), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (mix(), 64.0f);
    EXPECT_EQ (currentName(), "");
    EXPECT_EQ (prompts->told.size(), 1);
    EXPECT_EQ (panel.presetList.getSelectedId(), 0) << "the menu shows no preset as loaded";
}

TEST_F (PresetPanelTest, SaveTakesTheNameOfTheChosenFileAndStoresItInThePresetFolder)
{
    struct Case
    {
        const char* name;
        juce::File chosen;
        const char* savedAs; // relative file name in the preset folder, or nullptr for nothing saved
        bool refused;
    };
    const auto elsewhere = root.getChildFile ("elsewhere");
    const Case cases[] = {
        { "extension dropped", folder().getChildFile ("Warm.preset"), "Warm.preset", false },
        { "only the last dot goes", folder().getChildFile ("a.b.preset"), "a.b.preset", false },
        { "no extension", folder().getChildFile ("Plain"), "Plain.preset", false },
        { "another folder chosen", elsewhere.getChildFile ("Away.preset"), "Away.preset", false },
        { "a category folder chosen", folder().getChildFile ("Rock/Loud.preset"), "Loud.preset", false },
        { "cancelled", juce::File(), nullptr, false },
        { "a leading dot is the name", folder().getChildFile (".preset"), ".preset.preset", false },
        { "only dots", folder().getChildFile ("...preset"), nullptr, true },
        { "a backslash", folder().getChildFile ("a\\b.preset"), nullptr, true },
    };
    auto& panel = openBar();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = folder().findChildFiles (juce::File::findFiles, true, "*").size();
        prompts->told.clear();
        prompts->chosenFile = c.chosen;
        panel.saveButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (prompts->askedFolder, folder()) << "the dialog starts in the preset folder";
        const auto after = folder().findChildFiles (juce::File::findFiles, true, "*").size();
        if (c.savedAs != nullptr)
        {
            EXPECT_TRUE (folder().getChildFile (c.savedAs).existsAsFile());
            EXPECT_EQ (after, before + 1);
            EXPECT_TRUE (idOf (folder().getChildFile (c.savedAs).getFileNameWithoutExtension()).has_value())
                << "the menu lists it at once";
        }
        else
        {
            EXPECT_EQ (after, before) << "nothing written";
        }
        EXPECT_EQ (prompts->told.size(), c.refused ? 1 : 0);
    }
    EXPECT_FALSE (elsewhere.exists());
}

TEST_F (PresetPanelTest, SavingOverAPresetAsksFirst)
{
    writePreset ("Keep", 20.0f);
    auto& panel = openBar();
    setMix (90.0f);
    prompts->chosenFile = folder().getChildFile ("Keep.preset");
    const auto file = folder().getChildFile ("Keep.preset");
    const auto original = file.loadFileAsString();

    prompts->overwrite = false;
    panel.saveChosenPreset (prompts->chosenFile);
    EXPECT_EQ (prompts->overwriteAsked, juce::StringArray ({ "Keep" }));
    EXPECT_EQ (file.loadFileAsString(), original) << "No keeps the file";

    prompts->overwrite = true;
    panel.saveChosenPreset (prompts->chosenFile);
    EXPECT_EQ (prompts->overwriteAsked.size(), 2);
    EXPECT_NE (file.loadFileAsString(), original) << "Yes replaces it";
    setMix (10.0f);
    ASSERT_TRUE (processor->presetManager->loadPreset ("Keep"));
    EXPECT_FLOAT_EQ (mix(), 90.0f);

    prompts->overwriteAsked.clear();
    panel.saveChosenPreset (folder().getChildFile ("New.preset"));
    EXPECT_TRUE (prompts->overwriteAsked.isEmpty()) << "a new name is saved without asking";
}

TEST_F (PresetPanelTest, PreviousAndNextStepWithWrapAndShowTheLoadedPreset)
{
    writePreset ("One", 10.0f);
    writePreset ("Two", 20.0f);
    auto& panel = openBar();
    const auto all = processor->presetManager->getAllPresets();
    ASSERT_EQ (all.size(), 2);

    panel.nextButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (currentName(), all[0]) << "with no preset current, next loads the first";
    EXPECT_EQ (panel.relativeNameOf (panel.presetList.getSelectedId()), all[0]);

    panel.previousButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (currentName(), all[1]) << "previous wraps from the first to the last";
    EXPECT_EQ (panel.relativeNameOf (panel.presetList.getSelectedId()), all[1]);
    EXPECT_FLOAT_EQ (mix(), all[1] == "One" ? 10.0f : 20.0f);
}

TEST (PresetBar, UndoAndRedoActOnTheProcessorsHistory)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& processor = rig.harness.processor;
    auto* mix = processor.apvts.getParameter (ParameterIds::mainMix);
    const auto before = mix->getValue();

    processor.undoManager.beginNewTransaction();
    mix->setValueNotifyingHost (mix->convertTo0to1 (30.0f));
    processor.apvts.copyState(); // writes the change into the state, through the history
    processor.undoManager.beginNewTransaction();

    editor.presetPanel.undoButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FLOAT_EQ (mix->getValue(), before);

    editor.presetPanel.redoButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (mix->convertFrom0to1 (mix->getValue()), 30.0f, 1.0e-3f);
}
