#include "gui/editor/tabs/ExtendedTabBarButton.h"
#include "gui/kit/CustomTypefaces.h"
#include "tests/gui/editor/EditorRig.h"

#include <gtest/gtest.h>

// The editor in a real window: mouse input through its peer, menus and dialogs. These need a
// display; the test command runs them under Xvfb.
namespace
{
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

struct WindowedRig : EditorRig
{
    ZELBasePluginAudioProcessorEditor& show()
    {
        auto& shown = open();
        shown.setVisible (true);
        shown.addToDesktop (0);
        pump (100);
        blockAndTick();
        return shown;
    }

    void mouse (juce::Point<float> position, bool down)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        pump (10);
    }
};
} // namespace

TEST (WindowedEditor, DraggingATabByItsGripReordersTheAudioChain)
{
    WindowedRig rig;
    auto& editor = rig.show();
    ASSERT_EQ (editor.tabbedBar.getNumTabs(), 5);

    // The first column's grip, in window coordinates: the viewport starts at (195, 40).
    const juce::Point<float> grip { 195.0f + 90.0f, 40.0f + 20.0f };
    rig.mouse (grip, false);
    rig.mouse (grip, true);
    for (float dx = 10.0f; dx <= 120.0f; dx += 10.0f)
        rig.mouse (grip.translated (dx, 0.0f), true);
    rig.mouse (grip.translated (120.0f, 0.0f), false);
    pump (600);

    EXPECT_EQ (editor.tabbedBar.getTabButton (0)->getName(), "EQ");
    EXPECT_EQ (editor.tabbedBar.getTabButton (1)->getName(), "Compressor");
    rig.blockAndTick();
    EXPECT_EQ (rig.harness.processor.appliedOrder, (std::vector<int> { 1, 0, 2, 3, 4 }));
}

TEST (WindowedEditor, AStateRestoredDuringADragIsAppliedAfterIt)
{
    WindowedRig rig;
    auto& editor = rig.show();
    const juce::Point<float> grip { 195.0f + 90.0f, 40.0f + 20.0f };
    rig.mouse (grip, true);
    rig.mouse (grip.translated (10.0f, 0.0f), true);
    ASSERT_TRUE (editor.tabbedBar.isTabDragActive());

    // The host restores a state while the tab is held: the tabs stay as they are.
    juce::MemoryBlock state;
    {
        ProcessorHarness other;
        other.processor.submitOrder ({ 4, 3, 2, 1, 0 }, false);
        other.processor.getStateInformation (state);
    }
    rig.harness.processor.setStateInformation (state.getData(), (int) state.getSize());
    rig.blockAndTick();
    EXPECT_EQ (editor.tabbedBar.getTabButton (4)->getName(), "FX");

    for (float dx = 20.0f; dx <= 120.0f; dx += 10.0f)
        rig.mouse (grip.translated (dx, 0.0f), true);
    rig.mouse (grip.translated (120.0f, 0.0f), false);
    // The framework ends the drag once its picture has gone: until then the tabs wait.
    pump (600);
    rig.blockAndTick();
    rig.blockAndTick();
    EXPECT_EQ (editor.sectionOrder, (std::vector<int> { 4, 3, 2, 1, 0 }));
    EXPECT_EQ (editor.tabbedBar.getTabButton (0)->getName(), "FX");
    EXPECT_EQ (rig.harness.processor.appliedOrder, (std::vector<int> { 4, 3, 2, 1, 0 }));
}

TEST (WindowedEditor, ADragReleasedOutsideTheBarSnapsBackAndSubmitsNothing)
{
    WindowedRig rig;
    auto& editor = rig.show();
    const juce::Point<float> grip { 195.0f + 90.0f, 40.0f + 20.0f };
    rig.mouse (grip, true);
    for (float dy = 20.0f; dy <= 620.0f; dy += 60.0f)
        rig.mouse (grip.translated (60.0f, dy), true);
    rig.mouse (grip.translated (60.0f, 620.0f), false);
    // The framework ends the drag once its picture has faded.
    pump (600);

    EXPECT_EQ (editor.tabbedBar.getTabButton (0)->getX(), 0);
    EXPECT_EQ (editor.tabbedBar.getTabButton (0)->getName(), "Compressor");
    rig.blockAndTick();
    EXPECT_EQ (rig.harness.processor.appliedOrder, (std::vector<int> { 0, 1, 2, 3, 4 }));
}

TEST (WindowedEditor, ResetAsksFirstAndClosingTheEditorLeavesNoCallback)
{
    WindowedRig rig;
    auto& editor = rig.show();
    editor.resetButton.triggerClick();
    pump (100);
    ASSERT_NE (editor.resetAlert, nullptr);
    EXPECT_EQ (editor.resetAlert->getName(), "Confirm Reset");
    EXPECT_EQ (editor.resetAlert->getNumButtons(), 2);
    EXPECT_TRUE (editor.resetAlert->isCurrentlyModal());

    // Dismissed with "No": nothing changes and the dialog goes.
    rig.harness.setParameter ("mainMix", 30.0f);
    editor.resetAlert->exitModalState (0);
    pump (100);
    EXPECT_EQ (editor.resetAlert, nullptr);
    EXPECT_NEAR (rig.harness.getParameter ("mainMix"), 30.0f, 1e-3f);

    // Open again, then the editor closes under it.
    editor.resetButton.triggerClick();
    pump (100);
    ASSERT_NE (editor.resetAlert, nullptr);
    rig.editor.reset();
    pump (100);
    EXPECT_NEAR (rig.harness.getParameter ("mainMix"), 30.0f, 1e-3f);
}

TEST (WindowedEditor, AddTabMenuOpensOnceAndDismissedChangesNothing)
{
    WindowedRig rig;
    auto& editor = rig.show();
    editor.timerCallback();
    ASSERT_TRUE (editor.addTabButton.isVisible());

    editor.buttonClicked (&editor.addTabButton);
    pump (50);
    EXPECT_TRUE (editor.addTabMenuOpen);
    EXPECT_FALSE (editor.addTabButton.isEnabled());
    editor.showExtraSectionMenu(); // a second press while open does nothing
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), true);
    pump (100);
    EXPECT_FALSE (editor.addTabMenuOpen);
    EXPECT_TRUE (editor.addTabButton.isEnabled());
    EXPECT_EQ (editor.tabbedBar.getNumTabs(), 5);

    // The editor closing with the menu open.
    editor.buttonClicked (&editor.addTabButton);
    pump (50);
    rig.editor.reset();
    pump (100);
    EXPECT_FALSE (rig.harness.processor.hasExtraProcessor.load());
}

TEST (WindowedEditor, APressOnAViewsEmptyBodySelectsItsTab)
{
    WindowedRig rig;
    auto& editor = rig.show();
    ASSERT_EQ (editor.tabbedBar.getCurrentTabIndex(), 0);
    const juce::Point<float> body { 195.0f + 2.0f * 190.0f + 95.0f, 40.0f + 400.0f };
    rig.mouse (body, false);
    rig.mouse (body, true);
    rig.mouse (body, false);
    pump (50);
    EXPECT_EQ (editor.tabbedBar.getCurrentTabIndex(), 2);
    EXPECT_FLOAT_EQ (rig.harness.getParameter ("Selected Tab"), 2.0f);
}

TEST (WindowedEditor, AViewClosedWithItsResetDialogOpenIgnoresTheAnswer)
{
    WindowedRig rig;
    auto& editor = rig.show();
    auto* tab = dynamic_cast<ExtendedTabBarButton*> (editor.tabbedBar.getTabButton (1));
    ASSERT_NE (tab, nullptr);
    auto* view = dynamic_cast<SectionView*> (tab->currentSimpleView());
    ASSERT_NE (view, nullptr);
    rig.harness.setParameter ("eqMaster", 20.0f);

    view->resetButton.triggerClick();
    pump (100);
    ASSERT_NE (view->alert, nullptr);
    EXPECT_TRUE (view->alert->isCurrentlyModal());
    rig.editor.reset();
    pump (100);
    EXPECT_NEAR (rig.harness.getParameter ("eqMaster"), 20.0f, 1e-3f);
}

TEST (WindowedEditor, SettingsTabStaysForPressesInsideItAndOnSettingsAndGoesForOthers)
{
    WindowedRig rig;
    auto& editor = rig.show();
    const auto click = [&rig] (juce::Point<float> at)
    {
        rig.mouse (at, false);
        rig.mouse (at, true);
        rig.mouse (at, false);
    };
    const auto settings = editor.settingsButton.getBounds().getCentre().toFloat();
    const auto tab = editor.settingsTab.getPosition().toFloat();

    click (settings);
    ASSERT_TRUE (editor.settingsTab.isVisible());
    // SETTINGS toggles it: the press does not hide it first.
    click (settings);
    EXPECT_FALSE (editor.settingsTab.isVisible());
    click (settings);
    ASSERT_TRUE (editor.settingsTab.isVisible());

    // An empty spot inside the tab, then a toggle's text: the tab stays, the toggle toggles.
    click (tab + juce::Point<float> (15.0f, 130.0f));
    EXPECT_TRUE (editor.settingsTab.isVisible());
    const auto wasDark = editor.darkMode;
    click (tab + juce::Point<float> (41.0f + 60.0f, 17.0f + 12.0f));
    EXPECT_TRUE (editor.settingsTab.isVisible());
    EXPECT_NE (editor.darkMode, wasDark);
    EXPECT_EQ (rig.harness.processor.isShowingLightMode.load(), editor.darkMode);

    // Anywhere else hides it.
    click (editor.mixKnob.getBounds().getCentre().toFloat());
    EXPECT_FALSE (editor.settingsTab.isVisible());
}

TEST (WindowedEditor, ResetAlertButtonsTakeTheAlertLookAndBrightenUnderTheMouse)
{
    WindowedRig rig;
    auto& editor = rig.show();
    editor.resetButton.triggerClick();
    pump (100);
    ASSERT_NE (editor.resetAlert, nullptr);
    auto& alert = *editor.resetAlert;
    EXPECT_EQ (&alert.getLookAndFeel(), &editor.alertLAF);

    juce::TextButton* yes = nullptr;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Yes")
            yes = button;
    ASSERT_NE (yes, nullptr);
    EXPECT_EQ (&yes->getLookAndFeel(), &editor.alertLAF);

    const auto brightest = [] (juce::Component& c)
    {
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                best = juce::jmax (best, juce::roundToInt (p.getBrightness() * (float) p.getAlpha()));
            }
        return best;
    };
    const auto atRest = brightest (*yes);

    auto* peer = alert.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto centre = peer->globalToLocal (yes->getScreenBounds().getCentre().toFloat());
    // The display's own pointer events can move the framework's mouse away again: move it over
    // the button until the button says so.
    for (int attempt = 0; attempt < 20 && ! yes->isOver(); ++attempt)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        pump (50);
    }
    ASSERT_TRUE (yes->isOver());
    // Hovered text: 0xFFF5F5F5 in the embedded bold face; at rest white at alpha 0xD9.
    EXPECT_GE (brightest (*yes), 0xF0);
    EXPECT_LT (atRest, 0xE8);
    EXPECT_EQ (editor.alertLAF.getAlertWindowMessageFont().getTypefacePtr(), getInterBoldFont().getTypefacePtr());

    alert.exitModalState (0);
    pump (100);
}
