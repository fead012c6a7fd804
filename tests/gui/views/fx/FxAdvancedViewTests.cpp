/*
 * Checks which controls of the FX advanced view are shown, where they sit and whether they are
 * enabled, as the model, bypass, input channels and theme change. The table pageCases is the
 * shared reference: its order is the model order, so an index into it is also a model index, and
 * the expected page is compared as a set with the controls visible in the view. A model set on the
 * message thread changes the page at once. Set on another thread, it changes the page only when
 * the message loop runs, so those tests join the thread first and then let several poll periods
 * pass.
 */
#include "tests/gui/views/fx/FxViewRig.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PressEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The FX advanced view: a page of controls per model, the harmony page's level swap, the mono
// rule and page switches from other threads.
namespace
{
using View = AdvancedTab_5;
using Rig = FxViewRig<View>;

// The controls come from a function because they belong to a view: the table outlives each view,
// and every test asks it about the one it has built.
struct PageCase
{
    const char* model;
    std::function<std::set<juce::Component*> (View&)> controls;
};

// The position of an entry is its model index, 4 for Harmony and 5 for Phaser. A new or moved
// model has to keep the same place here, or the tests that use these numbers look at the wrong
// page.
const PageCase pageCases[] = {
    { "Doubler",
      [] (View& v) {
          return std::set<juce::Component*> { &v.doublerLevel, &v.doublerVar, &v.doublerWidth };
      } },
    { "Phone",
      [] (View& v) {
          return std::set<juce::Component*> { &v.phoneLevel, &v.phoneDirt, &v.phoneRes, &v.phoneFreq };
      } },
    { "Chorus",
      [] (View& v) {
          return std::set<juce::Component*> { &v.chorusLevel, &v.chorusRate, &v.chorusDepth, &v.chorusDelay };
      } },
    { "Amplifier",
      [] (View& v)
      {
          return std::set<juce::Component*> { &v.ampModelBox, &v.ampLevel, &v.ampDrive,
                                              &v.ampLows,     &v.ampMids,  &v.ampHighs };
      } },
    { "Harmony",
      [] (View& v)
      {
          // DRY LEVEL is left out on purpose: it shares its place with LEVEL, just one of them is
          // visible at a time, and LEVEL is the one shown until a swap.
          return std::set<juce::Component*> { &v.keyBox,         &v.harmonyLevel,   &v.spread,
                                              &v.voice1Interval, &v.voice2Interval, &v.cents,
                                              &v.scale,          &v.voice1Switch,   &v.voice2Switch };
      } },
    { "Phaser",
      [] (View& v) {
          return std::set<juce::Component*> { &v.phaserLevel, &v.phaserRate, &v.phaserDepth, &v.phaserFeedback };
      } },
};


// A press as the view hears it from a slider it listens to.
void shiftPress (View& view, juce::Component& slider)
{
    // Calls the view's own handler directly; the slider is carried in the event as the component
    // that was pressed.
    view.mouseDown (shiftPressOn (slider));
}

// Records whether every visibility change of a component happened on the message thread.
struct ThreadWatch : juce::ComponentListener
{
    // Registers with the component and unregisters in the destructor, so the component has to
    // outlive the watch.
    explicit ThreadWatch (juce::Component& c)
        : watched (c)
    {
        watched.addComponentListener (this);
    }
    ~ThreadWatch() override { watched.removeComponentListener (this); }
    void componentVisibilityChanged (juce::Component&) override
    {
        // The callback runs on whichever thread changes the visibility, hence the atomics. Once
        // offThread is set it stays set, so a single wrong change is not lost among later ones.
        ++changes;
        if (! juce::MessageManager::existsAndIsCurrentThread())
            offThread = true;
    }
    juce::Component& watched;
    std::atomic<int> changes { 0 };
    std::atomic<bool> offThread { false };
};
} // namespace

// The carousel's right arrow steps through the six models; each shows its page and nothing else.
TEST (FxAdvancedView, EachModelShowsItsPageOnly)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        Rig rig (isExtra);
        auto& view = rig.build();
        for (size_t step = 0; step < std::size (pageCases); ++step)
        {
            const auto& c = pageCases[step];
            SCOPED_TRACE (c.model);
            // Checked before the click, so step 0 covers the page the view opens with.
            EXPECT_EQ (rig.modelIndex(), (int) step);
            // Comparing whole sets catches a control left over from the previous page as well as
            // one that did not appear.
            EXPECT_EQ (visiblePageControls (view), c.controls (view));
            EXPECT_TRUE (view.bypassButton.isVisible());
            EXPECT_TRUE (view.resetButton.isVisible());
            EXPECT_TRUE (view.carousel.isVisible());
            view.carousel.rightArrowButton.triggerClick();
            // triggerClick() only posts the click; the model changes while this runs.
            runMessageLoop (20);
        }
        // After the sixth click the carousel has wrapped from Phaser, 5, back to Doubler, 0.
        EXPECT_EQ (rig.modelIndex(), 0);
        EXPECT_EQ (visiblePageControls (view), pageCases[0].controls (view));
    }
}

// The host's choice shows the page at once on the message thread; a change of the scale
// leaves it; Reset brings back the first model's page.
TEST (FxAdvancedView, PageFollowsTheModelNotTheScale)
{
    Rig rig;
    auto& view = rig.build();
    rig.setModel ("Harmony");
    EXPECT_EQ (visiblePageControls (view), pageCases[4].controls (view));
    rig.harness.setParameter (rig.ids().scale, 2.0f);
    EXPECT_EQ (visiblePageControls (view), pageCases[4].controls (view));
    // Shows that the scale change did reach the view, so the unchanged page above is not just a
    // change that got lost.
    EXPECT_EQ (view.scale.getValue(), 2.0);

    view.resetAnswered (1, rig.context->resetList());
    EXPECT_EQ (rig.modelIndex(), 0);
    EXPECT_EQ (visiblePageControls (view), pageCases[0].controls (view));
}

// Each page's controls in their places below the carousel; the page moves up in a view too
// short for the 45-pixel band.
TEST (FxAdvancedView, PagesAreLaidOutInPlace)
{
    struct Place
    {
        const char* model;
        std::function<juce::Component&(View&)> control;
        juce::Rectangle<int> bounds; // at the page origin (2, 45)
    };
    // LEVEL and DRY LEVEL on the harmony page have equal bounds because they replace each other.
    // The hidden one is laid out too, and its bounds are checked without making it visible.
    const Place places[] = {
        { "Doubler", [] (View& v) -> juce::Component& { return v.doublerLevel; }, { 52, 135, 82, 113 } },
        { "Doubler", [] (View& v) -> juce::Component& { return v.doublerVar; }, { 61, 257, 63, 74 } },
        { "Doubler", [] (View& v) -> juce::Component& { return v.doublerWidth; }, { 61, 337, 63, 74 } },
        { "Phone", [] (View& v) -> juce::Component& { return v.phoneLevel; }, { 52, 135, 82, 113 } },
        { "Phone", [] (View& v) -> juce::Component& { return v.phoneDirt; }, { 61, 240, 63, 74 } },
        { "Phone", [] (View& v) -> juce::Component& { return v.phoneRes; }, { 61, 310, 63, 74 } },
        { "Phone", [] (View& v) -> juce::Component& { return v.phoneFreq; }, { 21, 395, 144, 64 } },
        { "Chorus", [] (View& v) -> juce::Component& { return v.chorusLevel; }, { 52, 135, 82, 113 } },
        { "Chorus", [] (View& v) -> juce::Component& { return v.chorusRate; }, { 61, 257, 63, 74 } },
        { "Chorus", [] (View& v) -> juce::Component& { return v.chorusDepth; }, { 18, 337, 65, 74 } },
        { "Chorus", [] (View& v) -> juce::Component& { return v.chorusDelay; }, { 103, 337, 65, 74 } },
        { "Amplifier", [] (View& v) -> juce::Component& { return v.ampModelBox; }, { 13, 128, 159, 36 } },
        { "Amplifier", [] (View& v) -> juce::Component& { return v.ampLevel; }, { 52, 177, 82, 96 } },
        { "Amplifier", [] (View& v) -> juce::Component& { return v.ampDrive; }, { 61, 272, 63, 74 } },
        { "Amplifier", [] (View& v) -> juce::Component& { return v.ampLows; }, { 9, 355, 56, 48 } },
        { "Amplifier", [] (View& v) -> juce::Component& { return v.ampMids; }, { 65, 355, 56, 48 } },
        { "Amplifier", [] (View& v) -> juce::Component& { return v.ampHighs; }, { 121, 355, 58, 48 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.keyBox; }, { 13, 128, 159, 36 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.harmonyLevel; }, { 52, 177, 82, 96 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.dryLevel; }, { 52, 177, 82, 96 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.voice1Switch; }, { 23, 249, 22, 31 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.voice2Switch; }, { 139, 249, 22, 31 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.spread; }, { 61, 277, 63, 70 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.voice1Interval; }, { 9, 355, 56, 48 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.cents; }, { 65, 355, 58, 48 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.voice2Interval; }, { 123, 355, 56, 48 } },
        { "Harmony", [] (View& v) -> juce::Component& { return v.scale; }, { 17, 418, 150, 35 } },
        { "Phaser", [] (View& v) -> juce::Component& { return v.phaserLevel; }, { 52, 135, 82, 113 } },
        { "Phaser", [] (View& v) -> juce::Component& { return v.phaserRate; }, { 61, 257, 63, 74 } },
        { "Phaser", [] (View& v) -> juce::Component& { return v.phaserDepth; }, { 18, 337, 65, 74 } },
        { "Phaser", [] (View& v) -> juce::Component& { return v.phaserFeedback; }, { 103, 337, 65, 74 } },
    };
    struct Size
    {
        int height, originY;
    };
    // Only the page's y differs: the Doubler level at (52, 135) lands at (54, 180) in the tall
    // view and at (54, 170) in the 60-pixel one. Sizes are not squeezed, so controls may lie below
    // the bottom of a short view.
    for (const auto size : { Size { 563, 45 }, Size { 60, 35 } })
    {
        Rig rig;
        auto& view = rig.build (190, size.height);
        for (const auto& place : places)
        {
            SCOPED_TRACE (juce::String (place.model) + " in a view " + juce::String (size.height) + " high");
            rig.setModel (place.model);
            EXPECT_EQ (place.control (view).getBounds(), place.bounds.translated (2, size.originY));
        }
    }
}

// Shift on any slider of the harmony page swaps LEVEL and DRY LEVEL in place. The swap is the
// processor's: it holds across model changes, reopening and the other set's view; Shift on
// another page, and a press without Shift, change nothing.
TEST (FxAdvancedView, ShiftSwapsTheHarmonyLevelsAndThePluginKeepsIt)
{
    Rig rig;
    auto& view = rig.build();
    // Lives in the processor and not in the view, which is why the swap outlasts the views below.
    auto& flag = rig.harness.processor.harmonyDryLevelVisible;
    EXPECT_FALSE (flag.load());

    // The view opens on the Doubler page, so this press is a Shift press outside the harmony page.
    shiftPress (view, view.doublerVar);
    EXPECT_FALSE (flag.load());
    EXPECT_FALSE (view.dryLevel.isVisible());

    rig.setModel ("Harmony");
    // A plain press on a harmony slider comes first, to show that it takes Shift and not just the
    // press.
    view.mouseDown (pressOn (view.spread, view.spread.getLocalBounds().getCentre().toFloat()));
    EXPECT_TRUE (view.harmonyLevel.isVisible());
    shiftPress (view, view.spread);
    EXPECT_TRUE (flag.load());
    EXPECT_TRUE (view.dryLevel.isVisible());
    EXPECT_FALSE (view.harmonyLevel.isVisible());
    EXPECT_EQ (view.dryLevel.getBounds(), view.harmonyLevel.getBounds());

    rig.setModel ("Phaser");
    // DRY LEVEL goes away with its page while the flag stays set, so coming back to Harmony shows
    // it again.
    EXPECT_FALSE (view.dryLevel.isVisible());
    rig.setModel ("Harmony");
    EXPECT_TRUE (view.dryLevel.isVisible());
    EXPECT_FALSE (view.harmonyLevel.isVisible());

    // Closing and reopening the editor, and the extra slot's view of the same plug-in.
    auto& reopened = rig.build();
    // The new view has seen no Shift press, so it can know of the swap only from the processor.
    EXPECT_TRUE (reopened.dryLevel.isVisible());
    EXPECT_FALSE (reopened.harmonyLevel.isVisible());
    auto extraContext = MainViewContexts::makeFx (rig.harness.processor, true);
    // Index 4 is Harmony. The extra set is put on that page before its view is built, as DRY LEVEL
    // is visible only there.
    rig.harness.setParameter (extraFxIds.model, 4.0f);
    View extraView (*extraContext);
    EXPECT_TRUE (extraView.dryLevel.isVisible());

    // The Scale slider swaps back.
    shiftPress (reopened, reopened.scale);
    EXPECT_FALSE (flag.load());
    EXPECT_TRUE (reopened.harmonyLevel.isVisible());
    EXPECT_FALSE (reopened.dryLevel.isVisible());
}

// Host automation on another thread touches no component there; the page follows on the
// message thread. A view gone before then is left alone.
TEST (FxAdvancedView, APageSwitchFromAnotherThreadLandsOnTheMessageThread)
{
    Rig rig;
    auto& view = rig.build();
    {
        // The watches go before the view they listen to.
        ThreadWatch watchNew (view.phaserLevel), watchOld (view.doublerLevel);
        std::thread host ([&rig] { rig.setModel ("Phaser"); });
        host.join();
        // The message thread was waiting in join() and has handled nothing yet, so any change
        // counted here would have been made by the host thread itself.
        EXPECT_EQ (watchNew.changes.load() + watchOld.changes.load(), 0);
        EXPECT_TRUE (view.doublerLevel.isVisible());

        // Four poll periods leave room for a late timer; a single one might end just before the
        // page switch is picked up.
        runMessageLoop (4 * PageSwitchHop::pollMilliseconds);
        EXPECT_EQ (visiblePageControls (view), pageCases[5].controls (view));
        // Without at least one change the two checks below would pass with nothing to judge.
        EXPECT_GT (watchNew.changes.load(), 0);
        EXPECT_FALSE (watchNew.offThread.load());
        EXPECT_FALSE (watchOld.offThread.load());
    }

    std::thread again ([&rig] { rig.setModel ("Chorus"); });
    again.join();
    // The Chorus switch is still pending when the view goes. The loop then runs past several
    // polls, and the test passes if nothing touches the destroyed view; there is no value left to
    // check.
    rig.view.reset();
    runMessageLoop (4 * PageSwitchHop::pollMilliseconds);
}

// What the views do on the automating thread (the audio thread in a host) allocates nothing.
TEST (FxAdvancedView, AutomationOnAnotherThreadAllocatesNothingInTheViews)
{
    Rig rig;
    auto* model = rig.harness.processor.apvts.getParameter (rig.ids().model);
    // Returns the number of allocations during four model changes made on a new thread. Run once
    // without views and once with them, it separates what the views do from what the processor
    // does.
    const auto automate = [model]
    {
        long allocations = 0;
        std::thread host (
            [model, &allocations]
            {
                // Opened inside the thread's function, so creating the thread is not part of the
                // count.
                AllocationScope scope;
                // Normalised values: with models 0 to 5 they select 5, 2, 4 and 0. Each one is a
                // real change, and ending on 0 lets the second run start from the same model as
                // the first.
                for (const auto value : { 1.0f, 0.4f, 0.8f, 0.0f })
                    model->setValueNotifyingHost (value);
                allocations = scope.allocations();
            });
        host.join();
        return allocations;
    };
    // The baseline has to be zero, or the count taken with views open would say nothing about
    // them. Hence ASSERT, which ends the test here.
    ASSERT_EQ (automate(), 0) << "the processor alone already allocates";

    auto& advanced = rig.build();
    auto simpleContext = MainViewContexts::makeFx (rig.harness.processor, false);
    SimpleTab_5 simple (*simpleContext);
    // An advanced and a simple view are both open on the main set, so this covers what either does
    // when the model changes.
    EXPECT_EQ (automate(), 0);
    // The page changes are carried out only now, outside the counted part. The last value was 0,
    // so both views have to end on Doubler.
    runMessageLoop (4 * PageSwitchHop::pollMilliseconds);
    EXPECT_EQ (visiblePageControls (advanced), pageCases[0].controls (advanced));
    EXPECT_TRUE (simple.doublerLevel.isVisible());
}

// SPREAD and WIDTH do nothing on a mono track: off at opening and after every bypass click,
// whatever the bypass was at opening.
TEST (FxAdvancedView, MonoInputKeepsSpreadAndWidthOff)
{
    struct Case
    {
        const char* name;
        int inputs;
        bool builtBypassed;
    };
    const Case cases[] = { { "mono, running", 1, false },
                           { "mono, bypassed", 1, true },
                           { "stereo, running", 2, false },
                           { "stereo, bypassed", 2, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (false, c.inputs);
        // Set before the view is built, so the opening state and the later clicks are tested
        // separately.
        rig.harness.setParameter (rig.ids().bypass, c.builtBypassed ? 1.0f : 0.0f);
        auto& view = rig.build();
        // SPREAD and WIDTH need both two inputs and no bypass; the controls checked after them
        // depend on bypass alone.
        const auto stereoKnobsOn = c.inputs == 2 && ! c.builtBypassed;
        EXPECT_EQ (view.spread.isEnabled(), stereoKnobsOn);
        EXPECT_EQ (view.doublerWidth.isEnabled(), stereoKnobsOn);
        EXPECT_EQ (view.doublerVar.isEnabled(), ! c.builtBypassed);
        EXPECT_EQ (view.keyBox.isEnabled(), ! c.builtBypassed);
        EXPECT_EQ (view.ampModelBox.isEnabled(), ! c.builtBypassed);
        EXPECT_EQ (view.voice1Switch.isEnabled(), ! c.builtBypassed);

        // Opened running, this goes on, off, off; opened bypassed, it goes off, on, off. Either
        // way bypass is switched on and off again at least once, and the repeated off has to leave
        // everything as it was.
        for (const auto bypass : { ! c.builtBypassed, c.builtBypassed, false })
        {
            view.bypassButton.setToggleState (bypass, juce::sendNotificationSync);
            // Leaving bypass turns the other controls back on, and this is where a mono track
            // could wrongly get SPREAD back with them.
            EXPECT_EQ (view.spread.isEnabled(), c.inputs == 2 && ! bypass);
            EXPECT_EQ (view.doublerWidth.isEnabled(), c.inputs == 2 && ! bypass);
            EXPECT_EQ (view.doublerVar.isEnabled(), ! bypass);
            EXPECT_EQ (view.cents.isEnabled(), ! bypass);
            EXPECT_EQ (view.keyBox.isEnabled(), ! bypass);
            EXPECT_TRUE (view.bypassButton.isEnabled());
        }
    }
}

// The theme reaches the looks the view owns, the centre-frequency slider's colours included.
TEST (FxAdvancedView, ThemeSetsTheCentreFrequencyColours)
{
    // Colours are ARGB with full alpha. Track and value trade places between the two themes, while
    // the text has a shade of its own in the dark one and shares the value colour in the light
    // one.
    struct Case
    {
        bool dark;
        juce::uint32 track, value, text;
    };
    Rig rig;
    auto& view = rig.build();
    for (const auto& c :
         { Case { true, 0xFF555D6A, 0xFFBFC8D4, 0xFF929AA5 }, Case { false, 0xFFBFC8D4, 0xFF555D6A, 0xFF555D6A } })
    {
        SCOPED_TRACE (c.dark ? "dark" : "light");
        // Both themes are set on the same view, dark first, so the second pass also shows that
        // every colour of the first is replaced.
        view.setDarkMode (c.dark);
        EXPECT_EQ (view.phoneFreq.sliderLook.darkMode, c.dark);
        EXPECT_EQ (view.phoneFreq.sliderLook.trackColour, juce::Colour (c.track));
        EXPECT_EQ (view.phoneFreq.sliderLook.valueColour, juce::Colour (c.value));
        EXPECT_EQ (view.phoneFreq.textColour, juce::Colour (c.text));
        EXPECT_EQ (view.darkNotch->isVisible(), c.dark);
    }
}
