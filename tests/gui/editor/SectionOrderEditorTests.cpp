/*
 * Drives the editor against a real processor and compares three views of the section order: the
 * tab names, the editor's sectionOrder and the processor's appliedOrder. Orders reach the editor
 * through returnedOrderFifo and presetOrderFifo, which it reads on its timer tick; an order it
 * sends goes out through orderFifo and shows in appliedOrder once a block has run. So a change
 * made in the editor needs a blockAndTick before the chain can be checked. In the order lists 0 to
 * 4 are Compressor, EQ, Distortion, Time and FX, 5 is the extra section and 6 an empty place.
 */
#include "core/preset/PresetManager.h"
#include "gui/editor/tabs/ExtendedTabBarButton.h"
#include "gui/views/distortion/AdvancedTab_3.h"
#include "tests/gui/editor/EditorRig.h"

#include <gtest/gtest.h>

// The editor's side of the section order: tabs from the order queues, the extra section,
// "Selected Tab", the reset, and tab drags that reorder the audio chain.
namespace
{
using Order = std::vector<int>;

// Reads the names by tab index, so after a drag they show the bar's own order and not just where
// the buttons lie.
juce::StringArray tabNames (const ZELBasePluginAudioProcessorEditor& editor)
{
    juce::StringArray names;
    for (int i = 0; i < editor.tabbedBar.getNumTabs(); ++i)
        names.add (editor.tabbedBar.getTabButton (i)->getName());
    return names;
}

// The cast gives the tests the members a plain tab button lacks, such as sectionId, viewSwitch and
// constrainer.
ExtendedTabBarButton& tab (ZELBasePluginAudioProcessorEditor& editor, int index)
{
    auto* button = dynamic_cast<ExtendedTabBarButton*> (editor.tabbedBar.getTabButton (index));
    EXPECT_NE (button, nullptr);
    return *button;
}

// Moves a tab to x as the dragger would and tells the bar, as the framework's drag does.
void dragTabTo (ZELBasePluginAudioProcessorEditor& editor, ExtendedTabBarButton& button, int x)
{
    // The move must come first, because the drag details below take their position from the
    // button's new bounds. A tab is 189 wide, so its centre lies 94 to the right of x: x = 50
    // gives 144.
    button.setTopLeftPosition (x, button.getY());
    editor.tabbedBar.itemDragMove ({ juce::var(), &button, button.getBounds().getCentre() });
}

// Drops the tab where it now lies, without moving it. Called straight after a press, it is a drop
// without a drag.
void dropTab (ZELBasePluginAudioProcessorEditor& editor, ExtendedTabBarButton& button)
{
    editor.tabbedBar.itemDropped ({ juce::var(), &button, button.getBounds().getCentre() });
}

float selectedTab (EditorRig& rig)
{
    return rig.harness.getParameter ("Selected Tab");
}
} // namespace

TEST (SectionOrderEditor, TabsFollowTheOrdersThatArrive)
{
    struct Case
    {
        const char* name;
        std::vector<Order> applied; // pushed by the audio thread, oldest first
        std::vector<Order> preset;  // pushed by preset loads
        bool extraShownBefore;
        const char* tabs;
        Order order;
        bool addVisible, removeVisible;
        bool extraShownAfter;
    };
    // The tabs and sectionOrder are checked apart because they can differ. The preset order 4 3 2
    // 1 0 without a change of the extra section is stored in sectionOrder at once, while the tabs
    // keep their old sequence until the audio thread returns that order. An unknown id such as 9
    // stays in sectionOrder as it came and shows as NO SELECTION. The applied order with slot 5
    // turns the buttons over through its six tabs, yet leaves both extra flags false; only the
    // preset cases change those.
    const Case cases[] = {
        { "nothing new", {}, {}, false, "Compressor EQ Distortion Time FX", { 0, 1, 2, 3, 4 }, true, false, false },
        { "newest applied order wins", { { 4, 3, 2, 1, 0 }, { 1, 0, 2, 3, 4 } }, {}, false,
          "EQ Compressor Distortion Time FX", { 1, 0, 2, 3, 4 }, true, false, false },
        { "an applied order with the extra slot", { { 0, 1, 5, 2, 3, 4 } }, {}, false,
          "Compressor EQ EXTRA_FX Distortion Time FX", { 0, 1, 5, 2, 3, 4 }, false, true, false },
        { "an unknown place", { { 0, 1, 2, 3, 9 } }, {}, false, "Compressor EQ Distortion Time NO SELECTION",
          { 0, 1, 2, 3, 9 }, true, false, false },
        { "a preset adds the extra section", {}, { { 0, 5, 1, 2, 3, 4 } }, false,
          "Compressor EXTRA_FX EQ Distortion Time FX", { 0, 5, 1, 2, 3, 4 }, false, true, true },
        { "a preset removes it", {}, { { 4, 3, 2, 1, 0 } }, true, "FX Time Distortion EQ Compressor",
          { 4, 3, 2, 1, 0 }, true, false, false },
        { "a preset without a change of the extra section waits for the applied order", {}, { { 4, 3, 2, 1, 0 } },
          false, "Compressor EQ Distortion Time FX", { 4, 3, 2, 1, 0 }, true, false, false },
        { "the newest preset order wins", {}, { { 0, 5, 1, 2, 3, 4 }, { 4, 3, 2, 1, 0 } }, true,
          "FX Time Distortion EQ Compressor", { 4, 3, 2, 1, 0 }, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;
        auto& editor = rig.open();
        editor.timerCallback(); // the first sync's own order
        // Only the two flags are set, with no sixth tab built. They must agree with each other, as
        // they are the starting point from which a preset order counts as adding or removing the
        // extra section.
        editor.extraSectionShown = c.extraShownBefore;
        auto& processor = rig.harness.processor;
        processor.hasExtraProcessor = c.extraShownBefore;

        for (const auto& order : c.applied)
            processor.returnedOrderFifo.push (order);
        for (const auto& order : c.preset)
            processor.presetManager->presetOrderFifo.push (order);
        editor.timerCallback();
        // Add Tab and Remove Tab follow the tab count at the next tick.
        editor.timerCallback();

        EXPECT_EQ (tabNames (editor).joinIntoString (" "), juce::String (c.tabs));
        EXPECT_EQ (editor.sectionOrder, c.order);
        EXPECT_EQ (editor.addTabButton.isVisible(), c.addVisible);
        EXPECT_EQ (editor.removeTabButton.isVisible(), c.removeVisible);
        EXPECT_EQ (editor.extraSectionShown, c.extraShownAfter);
        EXPECT_EQ (processor.hasExtraProcessor.load(), c.extraShownAfter);
    }
}

TEST (SectionOrderEditor, ANewEditorStartsFromTheProcessorsOrder)
{
    EditorRig rig;
    // The order is submitted before any editor exists, and the settle below lets the chain apply
    // it.
    rig.harness.processor.submitOrder ({ 2, 0, 1, 4, 3 }, false);
    rig.harness.settle();
    // An earlier editor took the first applied order; this one still shows the chain's order.
    Order taken;
    // Emptying the queue leaves this editor no reply to read, so the tabs checked below must come
    // from the order the processor itself holds.
    while (rig.harness.processor.returnedOrderFifo.pull (taken))
    {
    }
    auto& editor = rig.open();
    editor.timerCallback();
    EXPECT_EQ (tabNames (editor).joinIntoString (" "), "Distortion Compressor EQ FX Time");
    EXPECT_EQ (editor.sectionOrder, (Order { 2, 0, 1, 4, 3 }));
}

// The parameter is set before the editor opens, so the first tick has to reconcile a stored value
// with the number of tabs that really exist.
TEST (SectionOrderEditor, TheFirstAppliedOrderKeepsSelectedTabInsideTheTabs)
{
    struct Case
    {
        float selectedBefore;
        std::vector<Order> applied;
        float selectedAfter;
        int currentTab;
    };
    // The valid range is 0 to the tab count less one, and a value beyond it falls back to 0, not
    // to the last tab. With five tabs 5 becomes 0, while an applied order of six keeps it. With
    // three tabs 3 is just outside and becomes 0, and 2 is the last value that stays.
    const Case cases[] = {
        { 5.0f, {}, 0.0f, 0 },
        { 2.0f, {}, 2.0f, 2 },
        { 5.0f, { { 0, 1, 2, 3, 4, 5 } }, 5.0f, 5 },
        { 3.0f, { { 0, 1, 2 } }, 0.0f, 0 },
        { 2.0f, { { 0, 1, 2 } }, 2.0f, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.selectedBefore << " with " << c.applied.size() << " applied");
        EditorRig rig;
        rig.harness.setParameter ("Selected Tab", c.selectedBefore);
        auto& editor = rig.open();
        for (const auto& order : c.applied)
            rig.harness.processor.returnedOrderFifo.push (order);
        editor.timerCallback();
        EXPECT_FLOAT_EQ (selectedTab (rig), c.selectedAfter);
        EXPECT_EQ (editor.tabbedBar.getCurrentTabIndex(), c.currentTab);
    }
}

TEST (SectionOrderEditor, ExtraSectionMenuAddsAndRemoveTabRemoves)
{
    struct Case
    {
        int menuResult;
        int kind;
        const char* tabs;
    };
    // Result 0 is a menu closed without a choice and adds nothing. Results 1 to 5 store kind 0 to
    // 4, one less than the result, and each kind gives the same EXTRA_FX tab at the end.
    const Case cases[] = {
        { 0, 0, "Compressor EQ Distortion Time FX" },
        { 1, 0, "Compressor EQ Distortion Time FX EXTRA_FX" },
        { 2, 1, "Compressor EQ Distortion Time FX EXTRA_FX" },
        { 3, 2, "Compressor EQ Distortion Time FX EXTRA_FX" },
        { 4, 3, "Compressor EQ Distortion Time FX EXTRA_FX" },
        { 5, 4, "Compressor EQ Distortion Time FX EXTRA_FX" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menuResult);
        EditorRig rig;
        auto& editor = rig.open();
        rig.blockAndTick();
        // The menu is never shown here: the test sets the open flag itself and hands the result
        // straight to the closing handler, which has to clear the flag and leave the button
        // enabled for result 0 too.
        editor.addTabMenuOpen = true;
        editor.extraSectionMenuClosed (c.menuResult);
        EXPECT_FALSE (editor.addTabMenuOpen);
        EXPECT_TRUE (editor.addTabButton.isEnabled());
        EXPECT_EQ (tabNames (editor).joinIntoString (" "), juce::String (c.tabs));
        if (c.menuResult == 0)
            continue;

        // The kind and the flag are set as soon as the menu closes, before a block has run. The
        // chain's order and the visibility of the two buttons are checked only after the next
        // round.
        EXPECT_EQ (rig.harness.processor.extraProcessorType.load(), c.kind);
        EXPECT_TRUE (rig.harness.processor.hasExtraProcessor.load());
        rig.blockAndTick();
        EXPECT_EQ (rig.harness.processor.appliedOrder, (Order { 0, 1, 2, 3, 4, 5 }));
        EXPECT_FALSE (editor.addTabButton.isVisible());
        EXPECT_TRUE (editor.removeTabButton.isVisible());

        // A second add is a no-op; remove takes the slot out and Add Tab comes back.
        editor.addExtraSection();
        EXPECT_EQ (editor.tabbedBar.getNumTabs(), 6);
        editor.buttonClicked (&editor.removeTabButton);
        EXPECT_EQ (tabNames (editor).joinIntoString (" "), "Compressor EQ Distortion Time FX");
        EXPECT_FALSE (rig.harness.processor.hasExtraProcessor.load());
        rig.blockAndTick();
        EXPECT_EQ (rig.harness.processor.appliedOrder, (Order { 0, 1, 2, 3, 4 }));
        EXPECT_TRUE (editor.addTabButton.isVisible());
        // The section is already gone, so this second removal must leave the five tabs alone.
        editor.removeExtraSection();
        EXPECT_EQ (editor.tabbedBar.getNumTabs(), 5);
    }
}

TEST (SectionOrderEditor, ExtraSectionGoesInFrontOfTheFirstEmptyPlace)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    // Writes the order directly and leaves the tabs as they are, since only the insertion point
    // matters. The 6 stands at index 2, so 5 goes in there and pushes it to index 3; the empty
    // place is not used up.
    editor.sectionOrder = { 0, 1, 6, 2, 3 };
    editor.addExtraSection();
    EXPECT_EQ (editor.sectionOrder, (Order { 0, 1, 5, 6, 2, 3 }));
}

TEST (SectionOrderEditor, SelectedTabFollowsBothWays)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.harness.setParameter ("Selected Tab", 5.0f);
    rig.blockAndTick();
    // Out of range for five tabs: back to the first tab.
    EXPECT_FLOAT_EQ (selectedTab (rig), 0.0f);
    EXPECT_EQ (editor.tabbedBar.getCurrentTabIndex(), 0);

    // No tick follows this change: a value inside the range moves the current tab at once, while
    // the out-of-range value above was checked after a round.
    rig.harness.setParameter ("Selected Tab", 3.0f);
    EXPECT_EQ (editor.tabbedBar.getCurrentTabIndex(), 3);

    // The press lies well below the grip, so selecting a tab does not depend on hitting the drag
    // area. It also writes the new index back to the parameter.
    editor.tabbedBar.mouseDown (pressOn (tab (editor, 1), { 90.0f, 300.0f }));
    EXPECT_EQ (editor.tabbedBar.getCurrentTabIndex(), 1);
    EXPECT_FLOAT_EQ (selectedTab (rig), 1.0f);
}

TEST (SectionOrderEditor, ResetAskedYesRestoresDefaultsAndNoChangesNothing)
{
    // Only answer 1 resets. Answer 0 runs the same steps, which proves that the setup values would
    // otherwise survive the call and the round after it.
    for (const auto answer : { 0, 1 })
    {
        SCOPED_TRACE (answer);
        EditorRig rig;
        auto& editor = rig.open();
        auto& processor = rig.harness.processor;
        rig.harness.setParameter ("mainMix", 30.0f);
        editor.extraSectionMenuClosed (2);
        // Each view flag lives twice, as a member of the processor and as a property of the state.
        // Both are moved off their default, so the checks can tell that the reset restores the two
        // together.
        processor.eqUIState = false;
        processor.apvts.state.setProperty ("eqUIState", false, nullptr);
        processor.showingTuner = false;
        processor.apvts.state.setProperty ("showingTuner", false, nullptr);
        // A flag whose key the state does not hold is left alone.
        processor.showExtraFxSimpleUI = false;
        processor.apvts.state.removeProperty ("showExtraFxSimpleUI", nullptr);
        rig.blockAndTick();
        // Without an extra section at this point, the checks that the reset removes it would pass
        // for nothing, so the test stops here.
        ASSERT_TRUE (processor.hasExtraProcessor.load());

        editor.resetAll (answer, processor.getParameters());
        rig.blockAndTick();
        const auto yes = answer == 1;
        EXPECT_NEAR (rig.harness.getParameter ("mainMix"), yes ? 100.0f : 30.0f, 1e-3f);
        EXPECT_EQ (processor.eqUIState.load(), yes);
        EXPECT_EQ ((bool) processor.apvts.state.getProperty ("eqUIState"), yes);
        EXPECT_EQ (processor.showingTuner.load(), yes);
        // True for both answers: a yes neither turns this flag on nor creates its missing key.
        EXPECT_FALSE (processor.showExtraFxSimpleUI.load());
        EXPECT_FALSE (processor.apvts.state.hasProperty ("showExtraFxSimpleUI"));
        EXPECT_EQ (processor.hasExtraProcessor.load(), ! yes);
        EXPECT_EQ (processor.appliedOrder, (yes ? Order { 0, 1, 2, 3, 4 } : Order { 0, 1, 2, 3, 4, 5 }));
        EXPECT_EQ (editor.tabbedBar.getNumTabs(), yes ? 5 : 6);
    }
}

TEST (SectionOrderEditor, TabsLieInFiveColumnsAndASixthScrolls)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        // Columns repeat every 190 pixels but a tab is 189 wide, which leaves a one pixel gap. Tab
        // 1 covers 190 to 378 and tab 2 starts at 380.
        EXPECT_EQ (editor.tabbedBar.getTabButton (i)->getBounds(), juce::Rectangle<int> (i * 190, 0, 189, 574));
    }
    EXPECT_EQ (editor.tabbedBar.getWidth(), 950);

    editor.extraSectionMenuClosed (1);
    // The bar grows by a whole column, 6 * 190 = 1140, instead of squeezing the tabs. It is then
    // wider than the viewport, which is what makes it scroll.
    EXPECT_EQ (editor.tabbedBar.getWidth(), 1140);
    EXPECT_GT (editor.tabbedBar.getWidth(), editor.viewport.getViewWidth());
}

TEST (SectionOrderEditor, GripAndConstrainerKeepADraggedTabInItsRow)
{
    struct GripCase
    {
        juce::Point<float> position;
        bool inGrip;
    };
    // The pairs close in on the edges: x = 47 is inside and 46.5 outside, y = 41 is inside and
    // 41.5 outside. Other tests press at 90, 20 to start a drag for this reason.
    const GripCase grips[] = { { { 47.0f, 10.0f }, true },  { { 139.0f, 41.0f }, true }, { { 46.5f, 20.0f }, false },
                               { { 60.0f, 41.5f }, false }, { { 90.0f, 300.0f }, false } };
    for (const auto& g : grips)
        EXPECT_EQ (ExtendedTabBarButton::isInGrip (g.position), g.inGrip) << g.position.toString();

    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    auto& first = tab (editor, 0);
    struct MoveCase
    {
        juce::Rectangle<int> proposed;
        int x;
    };
    // The largest x is the bar's width less the tab's, 950 - 189 = 761, so 900 is pulled back to
    // it and -30 comes up to 0. The y value is forced to 0 whatever was proposed.
    const MoveCase moves[] = { { { 120, 40, 189, 574 }, 120 }, { { -30, -5, 189, 574 }, 0 }, { { 900, 0, 189, 574 }, 761 } };
    for (const auto& m : moves)
    {
        auto bounds = m.proposed;
        // Changes the rectangle in place, hence the copy above. The four false flags say that no
        // edge is being stretched, so this is a plain move and the width has to stay 189.
        first.constrainer->checkBounds (bounds, first.getBounds(), {}, false, false, false, false);
        EXPECT_EQ (bounds.getX(), m.x);
        EXPECT_EQ (bounds.getY(), 0);
        EXPECT_EQ (bounds.getWidth(), 189);
    }
}

TEST (SectionOrderEditor, DraggingTheFirstTabPastTheSecondReordersTheChain)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    auto& first = tab (editor, 0);
    auto& second = tab (editor, 1);

    editor.tabbedBar.mouseDown (pressOn (first, { 90.0f, 20.0f }));
    dragTabTo (editor, first, 50); // centre 144: short of the second tab's edge
    // The second tab starts at 190 and gives way only once the dragged centre gets there: 144
    // leaves it in place, 194 sends it to column 0.
    EXPECT_EQ (second.getX(), 190);
    dragTabTo (editor, first, 100); // centre 194: past it
    EXPECT_EQ (second.getX(), 0);
    dropTab (editor, first);

    EXPECT_EQ (tabNames (editor).joinIntoString (" "), "EQ Compressor Distortion Time FX");
    EXPECT_EQ (editor.sectionOrder, (Order { 1, 0, 2, 3, 4 }));
    rig.blockAndTick();
    EXPECT_EQ (rig.harness.processor.appliedOrder, (Order { 1, 0, 2, 3, 4 }));
    // After the round the dragged tab has left x = 100 and lies in its new column.
    EXPECT_EQ (tab (editor, 1).getX(), 190);

    // The dragged order survives a state save and restore into a fresh instance.
    juce::MemoryBlock state;
    rig.harness.processor.getStateInformation (state);
    // A second processor that never saw the drag, so its order can come only from the saved state.
    // It has to settle before appliedOrder is read.
    ProcessorHarness fresh;
    fresh.prepare();
    fresh.processor.setStateInformation (state.getData(), (int) state.getSize());
    fresh.settle();
    EXPECT_EQ (fresh.processor.appliedOrder, (Order { 1, 0, 2, 3, 4 }));

    // The extra section goes into the dragged order.
    editor.extraSectionMenuClosed (1);
    EXPECT_EQ (editor.sectionOrder, (Order { 1, 0, 2, 3, 4, 5 }));
    rig.blockAndTick();
    EXPECT_EQ (rig.harness.processor.appliedOrder, (Order { 1, 0, 2, 3, 4, 5 }));
}

TEST (SectionOrderEditor, AnOrderTheFullQueueRefusedIsPushedAgainAndOutlivesOlderReplies)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    auto& processor = rig.harness.processor;
    // Fills the queue until a push is refused. The filler order differs from the editor's, so an
    // old reply that wrongly replaced the editor's order would show in the tabs.
    while (processor.orderFifo.push ({ 4, 3, 2, 1, 0 }))
    {
    }

    editor.extraSectionMenuClosed (1); // refused: the queue is full
    editor.timerCallback();
    // The audio thread drains the queue and replies with the older order it applied.
    rig.harness.settle();
    // This tick meets replies carrying 4 3 2 1 0 while the editor's own order is still waiting. It
    // must keep that order and not take the older one.
    editor.timerCallback();
    // Two rounds leave room for the repeated push to reach the chain and for its reply to come
    // back.
    rig.blockAndTick();
    rig.blockAndTick();
    EXPECT_EQ (processor.appliedOrder, (Order { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (tabNames (editor).joinIntoString (" "), "Compressor EQ Distortion Time FX EXTRA_FX");
    EXPECT_EQ (editor.sectionOrder, (Order { 0, 1, 2, 3, 4, 5 }));
}

TEST (SectionOrderEditor, AFastDragSwapsOnlyWithTheNearerNeighbour)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    auto& first = tab (editor, 0);
    editor.tabbedBar.mouseDown (pressOn (first, { 90.0f, 20.0f }));
    dragTabTo (editor, first, 400); // centre 494: past the second tab's edge and the third's
    // The centre at 494 is past both left edges, 190 and 380, but one move swaps one neighbour.
    // The second tab goes to column 0 and the third stays at 380.
    EXPECT_EQ (tab (editor, 1).getX(), 0);
    EXPECT_EQ (tab (editor, 2).getX(), 380);
    dropTab (editor, first);
    EXPECT_EQ (editor.sectionOrder, (Order { 1, 0, 2, 3, 4 }));
}

TEST (SectionOrderEditor, EachTabReportsItsSectionIdAndAnEmptyPlaceHasNoView)
{
    EditorRig rig;
    auto& editor = rig.open();
    // The 9 names no known section, so its tab becomes an empty place with id 6 and without views.
    rig.harness.processor.returnedOrderFifo.push ({ 5, 1, 2, 3, 9 });
    editor.timerCallback();
    ASSERT_EQ (tabNames (editor).joinIntoString (" "), "EXTRA_FX EQ Distortion Time NO SELECTION");

    auto& empty = tab (editor, 4);
    EXPECT_EQ (empty.sectionId, 6);
    EXPECT_EQ (empty.currentSimpleView(), nullptr);
    EXPECT_EQ (empty.currentAdvancedView(), nullptr);
    EXPECT_EQ (empty.getBestTabLength (0), editor.tabbedBar.getWidth() / 5);

    // A drop without a move reports the tabs as they stand: the empty place as 6.
    auto& second = tab (editor, 1);
    editor.tabbedBar.mouseDown (pressOn (second, { 90.0f, 20.0f }));
    dropTab (editor, second);
    // A drop rebuilds sectionOrder from the tabs' ids, so the unknown 9 that arrived is now stored
    // as 6.
    EXPECT_EQ (editor.sectionOrder, (Order { 5, 1, 2, 3, 6 }));
}

TEST (SectionOrderEditor, APresetLoadedDuringADragWinsOverTheDrop)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    auto& first = tab (editor, 0);
    editor.tabbedBar.mouseDown (pressOn (first, { 90.0f, 20.0f }));
    dragTabTo (editor, first, 100);

    // A preset load while the tab is held: its order goes to the chain and to the editor.
    rig.harness.processor.submitOrder ({ 4, 3, 2, 1, 0 }, true);
    rig.harness.processor.presetManager->presetOrderFifo.push ({ 4, 3, 2, 1, 0 });
    dropTab (editor, first);
    // The swap made during the drag would have given 1 0 2 3 4. With a preset order waiting the
    // drop is discarded, and sectionOrder stays as it was until the next ticks bring the preset's.
    EXPECT_EQ (editor.sectionOrder, (Order { 0, 1, 2, 3, 4 }));

    rig.blockAndTick();
    rig.blockAndTick();
    EXPECT_EQ (rig.harness.processor.appliedOrder, (Order { 4, 3, 2, 1, 0 }));
    EXPECT_EQ (tabNames (editor).joinIntoString (" "), "FX Time Distortion EQ Compressor");
    EXPECT_EQ (editor.sectionOrder, (Order { 4, 3, 2, 1, 0 }));
}

TEST (SectionOrderEditor, ADropWithoutASwapKeepsTheOrderAndSnapsBack)
{
    EditorRig rig;
    auto& editor = rig.open();
    rig.blockAndTick();
    auto& last = tab (editor, 4);
    editor.tabbedBar.mouseDown (pressOn (last, { 90.0f, 20.0f }));
    // The fourth tab spans 570 to 759. Pulled to the left, the last tab swaps only when its centre
    // comes down to that right edge, so 794 changes nothing and the drop returns it to 760.
    dragTabTo (editor, last, 700); // centre 794 against the fourth tab's right edge at 759
    dropTab (editor, last);
    EXPECT_EQ (last.getX(), 760);
    EXPECT_EQ (editor.sectionOrder, (Order { 0, 1, 2, 3, 4 }));

    // The last tab pulled left past its neighbour's right edge: the neighbour steps right.
    editor.tabbedBar.mouseDown (pressOn (last, { 90.0f, 20.0f }));
    dragTabTo (editor, last, 720);
    dragTabTo (editor, last, 660); // centre 754 <= 759
    // The neighbour moves into the last column, 950 - 189 - 1 = 760, the same x the last tab held
    // before the drag.
    EXPECT_EQ (tab (editor, 3).getX(), 950 - 189 - 1);
    dropTab (editor, last);
    EXPECT_EQ (editor.sectionOrder, (Order { 0, 1, 2, 4, 3 }));
}

TEST (SectionOrderEditor, ViewsAreBuiltOnFirstShowAndFollowTheViewFlags)
{
    EditorRig rig;
    auto& processor = rig.harness.processor;
    // Set before the editor opens, so the EQ column starts on its advanced view and has no reason
    // to build the simple one yet.
    processor.eqUIState = false;
    auto& editor = rig.open();
    rig.blockAndTick();

    auto& eq = tab (editor, 1);
    EXPECT_FALSE (eq.viewSwitch.getToggleState());
    ASSERT_NE (eq.currentAdvancedView(), nullptr);
    EXPECT_TRUE (eq.currentAdvancedView()->isVisible());
    EXPECT_EQ (eq.currentSimpleView(), nullptr);

    // The switch writes the flag and builds the simple view once.
    eq.viewSwitch.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor.eqUIState.load());
    auto* simple = eq.currentSimpleView();
    ASSERT_NE (simple, nullptr);
    EXPECT_TRUE (simple->isVisible());
    EXPECT_FALSE (eq.currentAdvancedView()->isVisible());
    eq.viewSwitch.setToggleState (false, juce::sendNotificationSync);
    eq.viewSwitch.setToggleState (true, juce::sendNotificationSync);
    // The same pointer after switching away and back shows that the view is hidden and kept, not
    // built anew.
    EXPECT_EQ (eq.currentSimpleView(), simple);

    // A flag changed elsewhere flips the column at its next paint, without writing back.
    processor.eqUIState = false;
    // Painting into an image calls the column's paint at once, without a window, and paint is
    // where the column picks up a flag changed elsewhere.
    juce::Image image (juce::Image::ARGB, 190, 574, true);
    juce::Graphics g (image);
    eq.paintEntireComponent (g, false);
    EXPECT_FALSE (eq.viewSwitch.getToggleState());
    EXPECT_TRUE (eq.currentAdvancedView()->isVisible());
    EXPECT_FALSE (processor.eqUIState.load());

    // The extra column builds the views of its kind with the extra set.
    processor.showExtraDistSimpleUI = false;
    // Menu result 3 stores kind 2, the distortion, so the column is expected to hold an
    // AdvancedTab_3 with isExtra set.
    editor.extraSectionMenuClosed (3);
    auto& extra = tab (editor, 5);
    auto* view = dynamic_cast<SectionView*> (extra.currentAdvancedView());
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->isExtra);
    EXPECT_NE (dynamic_cast<AdvancedTab_3*> (view), nullptr);
    extra.viewSwitch.setToggleState (true, juce::sendNotificationSync);
    // The extra column's switch writes the flag for its own kind.
    EXPECT_TRUE (processor.showExtraDistSimpleUI.load());
}
