#include "tests/gui/editor/EditorRig.h"
#include "tests/gui/kit/LookPixels.h"

#include <gtest/gtest.h>

// The settings tab and the scaling panel in the editor, and the looks the editor sets.
TEST (SettingsPopups, EditorControlsCarryTheirLooks)
{
    EditorRig rig;
    auto& editor = rig.open();
    struct Case
    {
        const char* name;
        juce::Component* component;
        juce::LookAndFeel* look;
    };
    const Case cases[] = {
        { "Master Bypass", &editor.masterBypassButton, &editor.masterBypassLAF },
        { "Reset", &editor.resetButton, &editor.resetButtonLAF },
        { "SETTINGS", &editor.settingsButton, &editor.cogWheelLAF },
        { "MIX", &editor.mixKnob, &editor.masterKnobLAF },
        { "TUNER", &editor.tunerButton, &editor.tunerButtonLAF },
        { "tuner power", &editor.tunerPowerButton, &editor.tunerPowerButtonLAF },
        { "Add Tab", &editor.addTabButton, &editor.addTabButtonLAF },
        { "Remove Tab", &editor.removeTabButton, &editor.removeTabButtonLAF },
        { "viewport", &editor.viewport, &editor.viewportLAF },
        { "settings tab", &editor.settingsTab, &editor.settingsTab.panelLAF },
        { "DARK THEME", &editor.settingsTab.darkThemeToggle, &editor.settingsTab.panelLAF },
        { "SHOW TOOLTIPS", &editor.settingsTab.showTooltipsToggle, &editor.settingsTab.panelLAF },
        { "settings X", &editor.settingsTab.closeButton, &editor.settingsTab.panelLAF },
        { "settings size", &editor.settingsTab.sizeCombo, &editor.settingsTab.comboLAF },
        { "scaling X", &editor.scalingPanel.closeButton, &editor.scalingPanel.panelLAF },
        { "scaling size", &editor.scalingPanel.sizeCombo, &editor.scalingPanel.comboLAF },
    };
    for (const auto& c : cases)
        EXPECT_EQ (&c.component->getLookAndFeel(), c.look) << c.name;
    EXPECT_TRUE (editor.tunerPowerButtonLAF.powerSide);
    EXPECT_FALSE (editor.tunerButtonLAF.powerSide);
}

TEST (SettingsPopups, ThemeSwitchLeavesBothPopupsAsTheyAre)
{
    EditorRig rig;
    rig.harness.processor.isShowingLightMode = true;
    auto& editor = rig.open();
    editor.settingsTab.setVisible (true);
    editor.scalingPanel.setVisible (true);
    const auto tabDark = paintComponent (editor.settingsTab);
    const auto panelDark = paintComponent (editor.scalingPanel);

    editor.settingsTab.darkThemeToggle.setToggleState (false, juce::sendNotificationSync);
    ASSERT_FALSE (editor.darkMode);
    editor.settingsTab.darkThemeToggle.setToggleState (true, juce::dontSendNotification);
    const auto tabLight = paintComponent (editor.settingsTab);
    const auto panelLight = paintComponent (editor.scalingPanel);

    const auto samePixels = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE (samePixels (tabDark, tabLight));
    EXPECT_TRUE (samePixels (panelDark, panelLight));
    EXPECT_TRUE (colourNear (tabDark.getPixelAt (85, 135), juce::Colour (0xFF1A1D21), 2));
    EXPECT_EQ (tabDark.getPixelAt (85, 135).getAlpha(), 0xE6);
}

TEST (SettingsPopups, ToggleThumbMovesAcrossItsTrack)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& toggle = editor.settingsTab.darkThemeToggle; // at (41, 17): the track starts at (2, 5) in it
    ASSERT_EQ (toggle.getPosition(), juce::Point<int> (41, 17));
    const juce::Colour orange (0xFFD35500);
    for (const auto on : { true, false })
    {
        SCOPED_TRACE (on);
        toggle.setToggleState (on, juce::dontSendNotification);
        const auto image = paintComponent (toggle);
        // Thumb boxes: (14, 8, 9, 9) when on, (5, 8, 9, 9) when off.
        const auto onPlace = image.getPixelAt (18, 12);
        const auto offPlace = image.getPixelAt (9, 12);
        EXPECT_EQ (colourNear (onPlace, orange, 4), on) << onPlace.toDisplayString (true);
        EXPECT_EQ (offPlace.getAlpha() == 255, ! on) << offPlace.toDisplayString (true);
        EXPECT_FALSE (colourNear (offPlace, orange, 40));
        // The text to the right of the switch.
        EXPECT_GT (maxAlphaIn (image, { 34, 1, 66, 23 }), 200);
    }
}

TEST (SettingsPopups, SizePickedInTheSettingsTabAppliesAtTheNextTick)
{
    EditorRig rig;
    auto& editor = rig.open();
    editor.settingsTab.sizeCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.harness.processor.editorSize.load(), 2.0f);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 0.9f);
    EXPECT_EQ (editor.scalingPanel.sizeCombo.getSelectedId(), 2);
    EXPECT_EQ (editor.scalingPanel.sizeCombo.getText(), "Size: 90%");
}
