/*
 * Checks the window around a module's two views, using the Distortion module as the example. The
 * tests open an editor, act on it through button clicks, presses, combo boxes, the timer callback
 * or the processor's stored fields, and compare what the editor shows with what the processor
 * stores. Some changes show at once, some when posted messages are dispatched, and some wait for
 * the next timer tick or handled click, and the order of calls in the tests pins down which is
 * which. Geometry is measured in the editor's unscaled 400 by 650 space unless screen bounds are
 * asked for.
 */
#include "gui/views/settings/EditorScale.h"
#include "modules/distortion/DistortionTab.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The module editor's frame, on the Distortion module: layout, scaling, the view switch, the
// popups and the theme.
namespace
{
// One expected rectangle, with a name that is printed when the comparison fails.
struct Placement
{
    const char* name;
    const juce::Component* component;
    juce::Rectangle<int> bounds;
};

// getBounds() is relative to the component's parent. The Undo button's { 2, 0 } therefore lies
// inside the preset bar at { 16, 7 }, which puts it at { 18, 7 } in the editor.
void expectPlacements (std::initializer_list<Placement> placements)
{
    for (const auto& p : placements)
        EXPECT_EQ (p.component->getBounds(), p.bounds) << p.name;
}

// Compares red, green and blue separately within the tolerance; alpha is not looked at.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance);
}

// The flag has to be written before the save, because the preset stores the view that is current
// at that moment. The processor keeps this flag afterwards, so a test that saves several presets
// must set it again before it goes on.
void savePresetWithView (AudioPluginAudioProcessor& processor, const juce::String& name, bool simpleView)
{
    processor.uiState = simpleView;
    processor.presetManager->savePreset (name);
}
} // namespace

TEST (ModuleEditorFrame, ChildrenLieAtTheirBounds)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    EXPECT_EQ (editor.getWidth(), 400);
    EXPECT_EQ (editor.getHeight(), 650);
    auto& bar = editor.presetPanel;
    auto& overlay = editor.settingsTab;
    expectPlacements ({
        { "preset bar", &bar, { 16, 7, 367, 27 } },
        { "simple view", editor.simpleView.get(), { 105, 40, 190, 574 } },
        { "advanced view", editor.advancedView.get(), { 105, 40, 190, 574 } },
        { "view switch", &editor.viewSwitch, { 156, 540, 83, 41 } },
        { "SETTINGS", &editor.settingsButton, { 300, 614, 87, 36 } },
        { "settings overlay", &overlay, { 219, 503, 171, 105 } },
        { "size popup", &editor.scalingPanel, { 10, 185, 380, 280 } },
        { "Undo", &bar.undoButton, { 2, 0, 25, 25 } },
        { "Redo", &bar.redoButton, { 33, 0, 26, 25 } },
        { "preset list", &bar.presetList, { 70, 0, 262, 27 } },
        { "<", &bar.previousButton, { 278, 0, 25, 25 } },
        { ">", &bar.nextButton, { 303, 0, 26, 25 } },
        { "Save", &bar.saveButton, { 342, 0, 25, 25 } },
        { "overlay DARK THEME", &overlay.darkThemeToggle, { 41, 17, 100, 25 } },
        { "overlay size", &overlay.sizeCombo, { 41, 55, 100, 25 } },
        { "overlay X", &overlay.closeButton, { 141, 0, 30, 30 } },
    });
    // This module shows no footer theme toggle and no tooltip switch.
    EXPECT_TRUE (editor.footerThemeToggle.getBounds().isEmpty());
    // Hidden children still have bounds, which is how the popups could be measured above while
    // they are closed.
    EXPECT_FALSE (overlay.showTooltipsToggle.isVisible());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (editor.scalingPanel.isVisible());

    // The arrows lie over the list's right end; Undo and Redo are frontmost.
    EXPECT_LT (bar.getIndexOfChildComponent (&bar.presetList), bar.getIndexOfChildComponent (&bar.previousButton));
    // A higher child index is nearer the front. The list spans x 70 to 332 and the arrows 278 to
    // 329, so with the order reversed the list would cover the arrows and take their clicks.
    EXPECT_LT (bar.getIndexOfChildComponent (&bar.nextButton), bar.getIndexOfChildComponent (&bar.undoButton));
    // The popups lie above everything else.
    EXPECT_EQ (editor.getIndexOfChildComponent (&editor.scalingPanel), editor.getNumChildComponents() - 1);
    // The last child is the frontmost one: the size popup comes on top of the overlay, and the
    // overlay on top of the rest.
    EXPECT_EQ (editor.getIndexOfChildComponent (&overlay), editor.getNumChildComponents() - 2);

    // The logo keeps its proportions, left-aligned and centred in its footer corner.
    ASSERT_NE (editor.logo, nullptr);
    const auto logo = editor.logo->getBoundsInParent();
    EXPECT_NEAR (logo.getX(), 6, 1);
    EXPECT_NEAR (logo.getCentreY(), 632, 1);
    EXPECT_LE (logo.getRight(), 61);
    // The picture's proportion is 63 to 21, or 3 to 1, so a logo 54 wide has to be about 18 high.
    // A logo stretched to fill its corner would miss this.
    EXPECT_NEAR ((float) logo.getWidth() / (float) logo.getHeight(), 63.0f / 21.0f, 0.1f);
}

// Runs the stored index through the pure mapping function and through a freshly opened editor, so
// both have to agree on every row.
TEST (ModuleEditorFrame, SizeIndexScalesThisEditorAndSelectsItsEntry)
{
    struct Case
    {
        float index;
        float scale;
        int selectedItem;
    };
    // Whole numbers from 1 to 7 have a scale of their own. Zero, 8, negative, huge, infinite and
    // NaN values fall back to full size and select no entry. The value 2.5 is the odd one: the
    // scale falls back to 1.0, yet the combo boxes show entry 2.
    const Case cases[] = {
        { 1.0f, 0.8f, 1 }, { 2.0f, 0.9f, 2 }, { 3.0f, 1.0f, 3 }, { 4.0f, 1.1f, 4 }, { 5.0f, 1.2f, 5 },
        { 6.0f, 1.5f, 6 }, { 7.0f, 2.0f, 7 }, { 0.0f, 1.0f, 0 }, { 8.0f, 1.0f, 0 }, { 2.5f, 1.0f, 2 },
        { -1.0f, 1.0f, 0 }, { std::nanf (""), 1.0f, 0 }, { 1.0e20f, 1.0f, 0 }, { -1.0e20f, 1.0f, 0 },
        { std::numeric_limits<float>::infinity(), 1.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_FLOAT_EQ (EditorScale::scaleForIndex (c.index), c.scale);
        ModuleEditorRig rig;
        // The index is written before open(), so the editor must take its scale while it is being
        // created, with no timer tick.
        rig.processor.editorSize = c.index;
        auto& editor = rig.open();
        // mat00 and mat11 are the horizontal and vertical factors of the transform. The size is
        // applied there alone, so width and height stay 400 and 650 and the child layout is the
        // same at every scale.
        EXPECT_FLOAT_EQ (editor.getTransform().mat00, c.scale);
        EXPECT_FLOAT_EQ (editor.getTransform().mat11, c.scale);
        EXPECT_EQ (editor.getWidth(), 400);
        EXPECT_EQ (editor.getHeight(), 650);
        EXPECT_EQ (editor.settingsTab.sizeCombo.getSelectedId(), c.selectedItem);
        EXPECT_EQ (editor.scalingPanel.sizeCombo.getSelectedId(), c.selectedItem);
    }
    // The desktop's global scale would resize every window in the process, other plug-in editors
    // included, so it has to remain 1 after all the cases.
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

TEST (ModuleEditorFrame, SizePickedInEitherPopupAppliesAtTheNextTick)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    // The synchronous notification stores the index in the processor at once, but the transform
    // still reads 1.0 until the tick. The test calls timerCallback() itself, so it does not depend
    // on real time.
    editor.settingsTab.sizeCombo.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.processor.editorSize.load(), 6.0f);
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.0f);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.5f);
    // Screen bounds include the transform: 400 x 1.5 = 600 and 650 x 1.5 = 975.
    EXPECT_EQ (editor.getScreenBounds().getWidth(), 600);
    EXPECT_EQ (editor.getScreenBounds().getHeight(), 975);
    // The combo box that was not touched follows the stored index; the next step tries the same in
    // the other direction.
    EXPECT_EQ (editor.scalingPanel.sizeCombo.getSelectedId(), 6);

    editor.scalingPanel.sizeCombo.setSelectedId (1, juce::sendNotificationSync);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 0.8f);
    EXPECT_EQ (editor.settingsTab.sizeCombo.getSelectedId(), 1);

    // A host state restore changes the index under the open editor.
    rig.processor.editorSize = 7.0f;
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 2.0f);
    // The host's display scale multiplies it.
    editor.setScaleFactor (1.5f);
    // The two factors multiply: 2.0 from the stored index and 1.5 from the host give 3.0, here
    // without another tick.
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 3.0f);
}

TEST (ModuleEditorFrame, ANewInstanceOpensSimpleDarkAtFullSizeAndLeavesTooltipsAlone)
{
    ModuleEditorRig rig;
    // Set to false before opening, so an editor that wrote its own start value into the flag would
    // be noticed.
    rig.processor.showToolTips = false;
    auto& editor = rig.open();
    EXPECT_TRUE (editor.simpleView->isVisible());
    EXPECT_FALSE (editor.advancedView->isVisible());
    EXPECT_TRUE (editor.viewSwitch.getToggleState());
    EXPECT_TRUE (editor.isDarkMode);
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.0f);
    EXPECT_FALSE (rig.processor.showToolTips.load());
}

TEST (ModuleEditorFrame, ViewFollowsTheFlagAfterEveryHandledClick)
{
    ModuleEditorRig rig;
    // A host state saved in the advanced view.
    {
        // The state comes from a separate processor, so the flag reaches the one under test
        // through the restore and not by direct assignment.
        AudioPluginAudioProcessor earlier (DistortionModule::product());
        earlier.uiState = false;
        juce::MemoryBlock state;
        earlier.getStateInformation (state);
        rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    }
    ASSERT_FALSE (rig.processor.uiState.load());
    auto& editor = rig.open();
    EXPECT_TRUE (editor.advancedView->isVisible());
    EXPECT_FALSE (editor.simpleView->isVisible());
    EXPECT_FALSE (editor.viewSwitch.getToggleState());

    // The switch.
    editor.viewSwitch.triggerClick();
    pump (10);
    EXPECT_TRUE (rig.processor.uiState.load());
    EXPECT_TRUE (editor.simpleView->isVisible());
    EXPECT_FALSE (editor.advancedView->isVisible());

    // A flag changed elsewhere shows at the next handled click, whichever button it is.
    rig.processor.uiState = false;
    // Writing the flag alone changes nothing on screen. The view is brought in line when a button
    // click is handled, and SETTINGS does that in addition to opening its overlay.
    EXPECT_TRUE (editor.simpleView->isVisible());
    editor.settingsButton.triggerClick();
    pump (10);
    EXPECT_TRUE (editor.advancedView->isVisible());
    EXPECT_FALSE (editor.viewSwitch.getToggleState());
    EXPECT_TRUE (editor.settingsTab.isVisible());

    // Stepping to a preset saved in the other view switches at once, after the load.
    savePresetWithView (rig.processor, "A", true);
    savePresetWithView (rig.processor, "B", false);
    rig.processor.uiState = false;
    // Calling buttonClicked() directly handles the click synchronously and without flipping the
    // button, so it just applies the false flag left by the line before.
    editor.buttonClicked (&editor.viewSwitch);
    // The presets were saved through the manager, not through the bar, so the bar has to read the
    // folder again before its arrows can step. With "A" and "B" in the list, one step in either
    // direction leads to the other preset.
    editor.presetPanel.refreshList();
    editor.presetPanel.nextButton.triggerClick();
    pump (10);
    EXPECT_EQ (rig.processor.presetManager->getCurrentPreset(), "A");
    EXPECT_TRUE (editor.simpleView->isVisible());
    EXPECT_TRUE (editor.viewSwitch.getToggleState());
    editor.presetPanel.previousButton.triggerClick();
    pump (10);
    EXPECT_EQ (rig.processor.presetManager->getCurrentPreset(), "B");
    EXPECT_TRUE (editor.advancedView->isVisible());

    // Choosing a preset in the list switches only at the next handled click.
    editor.presetPanel.presetList.setSelectedId (1, juce::sendNotificationSync);
    // Combo box ids start at 1, so id 1 is the first entry, "A". The load has already set the flag
    // to true while the advanced view is still shown; the next handled click brings the two
    // together.
    EXPECT_EQ (rig.processor.presetManager->getCurrentPreset(), "A");
    EXPECT_TRUE (rig.processor.uiState.load());
    EXPECT_TRUE (editor.advancedView->isVisible());
    editor.buttonClicked (&editor.footerThemeToggle);
    EXPECT_TRUE (editor.simpleView->isVisible());
}

TEST (ModuleEditorFrame, PressesOpenTheSizePopupAndCloseTheOverlay)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    editor.buttonClicked (&editor.settingsButton);
    ASSERT_TRUE (editor.settingsTab.isVisible());

    // The logo takes no clicks itself: a press on it reaches the editor and opens the size popup,
    // leaving the overlay open.
    ASSERT_NE (editor.logo, nullptr);
    // Both variables start as true and are filled by reference, so a false result must have come
    // from the logo.
    bool logoTakesClicks = true, logoChildrenTakeClicks = true;
    editor.logo->getInterceptsMouseClicks (logoTakesClicks, logoChildrenTakeClicks);
    EXPECT_FALSE (logoTakesClicks);
    // The logo's centre is taken in its parent's coordinates, which are the editor's, since the
    // editor receives the press.
    const auto onLogo = editor.logo->getBoundsInParent().getCentre().toFloat();
    editor.mouseDown (pressOn (editor, onLogo));
    EXPECT_TRUE (editor.scalingPanel.isVisible());
    EXPECT_TRUE (editor.settingsTab.isVisible());
    editor.scalingPanel.closeButton.triggerClick();
    pump (10);
    EXPECT_FALSE (editor.scalingPanel.isVisible());

    // One press and what it should do to an open overlay. The receiver decides in whose
    // coordinates the position is given.
    struct Press
    {
        const char* name;
        juce::Component* receiver;
        juce::Point<float> position; // in the receiver
        bool settingsHeld;
        bool overlayStays;
    };
    // The overlay covers x 219 to 390 and y 503 to 608 in the editor, so (230, 600) is inside it
    // and (20, 300) is not. The combo sits at (41, 55) in the overlay, which puts its press at
    // (265, 563). The view begins at (105, 40), so its press at (95, 200) arrives at (200, 240),
    // outside. While SETTINGS is held the overlay has to stay: if the press closed it, the click
    // that follows on release would open it again.
    const Press presses[] = {
        { "on the overlay's combo", &editor.settingsTab.sizeCombo, { 5.0f, 5.0f }, false, true },
        { "on the overlay itself", &editor.settingsTab, { 160.0f, 90.0f }, false, true },
        { "on the editor inside the overlay's bounds", &editor, { 230.0f, 600.0f }, false, true },
        { "on the editor while SETTINGS is held", &editor, { 20.0f, 300.0f }, true, true },
        { "on the editor's body", &editor, { 20.0f, 300.0f }, false, false },
        { "on the view's background", editor.simpleView.get(), { 95.0f, 200.0f }, false, false },
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.name);
        // Opened afresh for each row, since the rows near the end close it.
        editor.settingsTab.setVisible (true);
        // Forces the held look of the button without a click, so the overlay is not toggled here.
        editor.settingsButton.setState (p.settingsHeld ? juce::Button::buttonDown : juce::Button::buttonNormal);
        // The event is made in the receiver's coordinates. On the direct route to the editor it is
        // translated first, which keeps the original component while the position becomes the
        // editor's.
        const auto event = pressOn (*p.receiver, p.position);
        // A press on a view's background falls through to the editor.
        if (p.receiver == editor.simpleView.get())
            editor.simpleView->mouseDown (event);
        else
            editor.mouseDown (event.getEventRelativeTo (&editor));
        EXPECT_EQ (editor.settingsTab.isVisible(), p.overlayStays);
        EXPECT_FALSE (editor.scalingPanel.isVisible());
    }
    editor.settingsButton.setState (juce::Button::buttonNormal);

    // SETTINGS toggles the overlay; its X closes it.
    editor.settingsButton.triggerClick();
    pump (10);
    EXPECT_TRUE (editor.settingsTab.isVisible());
    editor.settingsButton.triggerClick();
    pump (10);
    EXPECT_FALSE (editor.settingsTab.isVisible());
    // Both clicks are queued before the loop runs and are handled in that order, first opening and
    // then closing.
    editor.settingsButton.triggerClick();
    editor.settingsTab.closeButton.triggerClick();
    pump (10);
    EXPECT_FALSE (editor.settingsTab.isVisible());
}

TEST (ModuleEditorFrame, PaintsTheFrameAndTheBodyGradientOfItsTheme)
{
    struct Case
    {
        bool dark;
        juce::uint32 top, bottom;
    };
    // The opaque start and end colours of the body gradient for either theme.
    const Case cases[] = { { true, 0xFF454A52, 0xFF1D2126 }, { false, 0xFFF0F6FF, 0xFFCCD5E0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dark ? "dark" : "light");
        ModuleEditorRig rig;
        // The stored flag works against its name: true opens the editor dark and false opens it
        // light.
        rig.processor.isShowingLightMode = c.dark;
        auto& editor = rig.open();
        EXPECT_EQ (editor.isDarkMode, c.dark);
        EXPECT_EQ (editor.viewSwitchLAF.darkMode, c.dark);
        EXPECT_EQ (editor.viewSwitchLAF.textColour, juce::Colour (c.dark ? 0xff929aa5 : 0xff555d6a));
        // The image is taken at scale 1, so its pixels match the layout coordinates and (399, 649)
        // is the last pixel of the 400 by 650 editor.
        const auto image = rig.snapshot();

        // The corners and the header keep the frame colour in both themes.
        for (const auto point : { juce::Point<int> (0, 0), juce::Point<int> (399, 649), juce::Point<int> (1, 36),
                                  juce::Point<int> (390, 20) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(), 0xFF16181Eu) << point.toString();

        // Left of the column picture the body shows its gradient from top to bottom.
        for (const auto y : { 40, 60, 330, 600, 613 })
        {
            // A pixel is sampled at its centre, hence the half. The first row, 40, gives 0.5 /
            // 574, nearly 0; row 330 gives 290.5 / 574, about 0.51; the last row, 613, gives 573.5
            // / 574, nearly 1.
            const auto proportion = (static_cast<float> (y) + 0.5f - 40.0f) / 574.0f;
            // Column 40 lies left of the views, which start at x 105. A difference of up to 3 per
            // channel is accepted, which leaves room for rounding in the gradient.
            expectColourNear (image.getPixelAt (40, y), juce::Colour (c.top).interpolatedWith (juce::Colour (c.bottom), proportion), 3);
        }
    }
}

TEST (ModuleEditorFrame, OverlayThemeToggleSwitchesBothViewsAndIsStored)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    // The toggle starts switched on, in the dark theme, so the single click below has to switch to
    // light.
    ASSERT_TRUE (editor.settingsTab.darkThemeToggle.getToggleState());
    ASSERT_NE (editor.advancedView->darkNotch, nullptr);

    editor.settingsTab.darkThemeToggle.triggerClick();
    pump (10);
    EXPECT_FALSE (rig.processor.isShowingLightMode.load());
    EXPECT_FALSE (editor.isDarkMode);
    // The hidden view follows too.
    EXPECT_FALSE (editor.advancedView->isVisible());
    EXPECT_FALSE (editor.advancedView->darkNotch->isVisible());
    EXPECT_TRUE (editor.advancedView->lightNotch->isVisible());
    EXPECT_TRUE (editor.simpleView->lightNotch->isVisible());

    // A new editor opens in the stored theme.
    rig.open();
    // open() has replaced the editor, so the earlier reference is dead and the new one is reached
    // through the rig.
    EXPECT_FALSE (rig.editor->isDarkMode);
    EXPECT_FALSE (rig.editor->settingsTab.darkThemeToggle.getToggleState());
}

TEST (ModuleEditorFrame, UndoAndRedoReachTheProcessorsHistory)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    auto* simple = dynamic_cast<DistortionTab*> (editor.simpleView.get());
    ASSERT_NE (simple, nullptr);
    // Starts a new transaction, so one Undo takes back the slider move and nothing that was
    // recorded before it.
    rig.processor.undoManager.beginNewTransaction();
    simple->drive.setValue (12.0, juce::sendNotificationSync);
    rig.processor.parameters.copyState(); // the tree, and so the history, takes the change
    EXPECT_NEAR (rig.parameter ("distDrive"), 12.0f, 1e-3f);

    editor.presetPanel.undoButton.triggerClick();
    pump (10);
    // Undo leads back to the value before the move, 0, and Redo brings 12 again. Both are read
    // from the parameter, not from the slider, so the change has gone all the way to the
    // processor.
    EXPECT_NEAR (rig.parameter ("distDrive"), 0.0f, 1e-3f);
    editor.presetPanel.redoButton.triggerClick();
    pump (10);
    EXPECT_NEAR (rig.parameter ("distDrive"), 12.0f, 1e-3f);
}

TEST (ModuleEditorFrame, ViewPlaceAndFooterToggleComeFromTheModulesData)
{
    struct Case
    {
        const char* name;
        int viewOffset;
        bool footerToggle;
        juce::Rectangle<int> views, viewSwitch, toggle;
    };
    // An offset of 1 moves the top of the views from 40 to 41 and shortens them from 574 to 573,
    // so the bottom edge stays at 614. The switch moves by the same pixel, from 540 to 541, while
    // the footer stays where it is.
    const Case cases[] = {
        { "frame's place, no toggle", 0, false, { 105, 40, 190, 574 }, { 156, 540, 83, 41 }, {} },
        { "one pixel lower, with the toggle", 1, true, { 105, 41, 190, 573 }, { 156, 541, 83, 41 },
          { 192, 614, 108, 36 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Works on a copy, so the module's shared description stays unchanged for other tests. The
        // copy must be edited before the rig is built from it, and being declared first it also
        // outlives the rig.
        auto product = DistortionModule::product();
        product.editorViews.viewOffset = c.viewOffset;
        product.editorViews.showsFooterThemeToggle = c.footerToggle;
        ModuleEditorRig rig (product);
        auto& editor = rig.open();
        EXPECT_EQ (editor.simpleView->getBounds(), c.views);
        EXPECT_EQ (editor.advancedView->getBounds(), c.views);
        EXPECT_EQ (editor.viewSwitch.getBounds(), c.viewSwitch);
        EXPECT_EQ (editor.footerThemeToggle.getBounds(), c.toggle);
        EXPECT_EQ (editor.settingsButton.getBounds(), juce::Rectangle<int> (300, 614, 87, 36));

        // The footer toggle only re-applies the view; the theme stays.
        rig.processor.uiState = false;
        // In the first case the toggle has empty bounds and cannot be hit with the mouse, but a
        // triggered click is still handled in the same way.
        editor.footerThemeToggle.triggerClick();
        pump (10);
        EXPECT_TRUE (editor.advancedView->isVisible());
        EXPECT_TRUE (editor.isDarkMode);
        EXPECT_TRUE (rig.processor.isShowingLightMode.load());
    }
}
