/*
 * These tests build the simple view on a prepared processor and check which page controls show,
 * where they sit and when they are enabled. A table pairs each model's choice text with the
 * controls its page shows, in the order the right arrow steps through them, so a table index
 * doubles as a step count. Model changes reach the view from the carousel, from the parameter or
 * from another thread. Arrow clicks and the change from another thread need the message loop to
 * run before the page can be checked.
 */
#include "tests/gui/views/fx/FxViewRig.h"

#include <gtest/gtest.h>

#include <thread>

// The FX simple view: one LEVEL knob of the chosen effect, with key and scale for the harmony.
namespace
{
using View = SimpleTab_5;
using Rig = FxViewRig<View>;

// The controls are given as a function of the view, since the table exists before any view does
// and each test builds its own.
struct ModelCase
{
    const char* model;
    std::function<std::set<juce::Component*> (View&)> controls;
};

// Row order must match the carousel's, as the tests below index the table directly: 3 is
// Amplifier, 4 is Harmony and 5 is Phaser.
const ModelCase modelCases[] = {
    { "Doubler", [] (View& v) { return std::set<juce::Component*> { &v.doublerLevel }; } },
    { "Phone", [] (View& v) { return std::set<juce::Component*> { &v.phoneLevel }; } },
    { "Chorus", [] (View& v) { return std::set<juce::Component*> { &v.chorusLevel }; } },
    { "Amplifier", [] (View& v) { return std::set<juce::Component*> { &v.ampLevel }; } },
    { "Harmony",
      [] (View& v) {
          return std::set<juce::Component*> { &v.harmonyLevel, &v.keyBox, &v.scale };
      } },
    { "Phaser", [] (View& v) { return std::set<juce::Component*> { &v.phaserLevel }; } },
};
} // namespace

TEST (FxSimpleView, EachModelShowsItsLevelKnob)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        Rig rig (isExtra);
        auto& view = rig.build();
        for (size_t step = 0; step < std::size (modelCases); ++step)
        {
            SCOPED_TRACE (modelCases[step].model);
            EXPECT_EQ (visiblePageControls (view), modelCases[step].controls (view));
            view.carousel.rightArrowButton.triggerClick();
            // triggerClick only posts the click, so the page can change no earlier than when the
            // loop runs.
            runMessageLoop (20);
        }
        // Six clicks from index 0 must end at index 0 again, which proves that the right arrow
        // wraps.
        EXPECT_EQ (visiblePageControls (view), modelCases[0].controls (view));

        // Backwards from the first model wraps to the last; the host's choice shows at once.
        view.carousel.leftArrowButton.triggerClick();
        runMessageLoop (20);
        EXPECT_EQ (visiblePageControls (view), modelCases[5].controls (view));
        rig.setModel ("Harmony");
        EXPECT_EQ (visiblePageControls (view), modelCases[4].controls (view));
        // A change to another parameter of the set must leave the page as it is.
        rig.harness.setParameter (rig.ids().scale, 1.0f);
        EXPECT_EQ (visiblePageControls (view), modelCases[4].controls (view));
    }
}

// All six knobs share one square that follows the view's width; a knob shown later already
// has it. Key box and Scale keep their places.
TEST (FxSimpleView, TheLevelKnobsShareOneSquare)
{
    struct Case
    {
        int width, side;
    };
    // The side is the width less the 29 pixel inset on both sides: 190 gives 132 and 120 gives 62.
    // A width of 40 would give -18, so 0 is expected instead.
    for (const auto& c : { Case { 190, 132 }, Case { 120, 62 }, Case { 40, 0 } })
    {
        SCOPED_TRACE (c.width);
        Rig rig;
        auto& view = rig.build (c.width, 563);
        for (auto* knob : { &view.doublerLevel, &view.phoneLevel, &view.chorusLevel, &view.ampLevel, &view.harmonyLevel,
                            &view.phaserLevel })
            EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (29, 257, c.side, c.side));
        EXPECT_EQ (view.keyBox.getBounds(), juce::Rectangle<int> (15, 173, 159, 36));
        EXPECT_EQ (view.scale.getBounds(), juce::Rectangle<int> (19, 443, 150, 35));
        rig.setModel ("Phaser");
        EXPECT_EQ (view.phaserLevel.getBounds(), juce::Rectangle<int> (29, 257, c.side, c.side));
    }
}

TEST (FxSimpleView, BypassedAtOpeningEverythingButTheSwitchIsOff)
{
    Rig rig;
    // Both values are set before the view exists, so this covers the state the view picks up while
    // it is built; model 4 is Harmony.
    rig.harness.setParameter (rig.ids().bypass, 1.0f);
    rig.harness.setParameter (rig.ids().model, 4.0f);
    auto& view = rig.build();
    for (auto* control : std::initializer_list<juce::Component*> { &view.harmonyLevel, &view.scale, &view.keyBox,
                                                                   &view.carousel, &view.resetButton })
        EXPECT_FALSE (control->isEnabled());
    EXPECT_TRUE (view.bypassButton.isEnabled());
    view.bypassButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (view.keyBox.isEnabled());
    EXPECT_TRUE (view.harmonyLevel.isEnabled());
}

TEST (FxSimpleView, APageSwitchFromAnotherThreadLandsOnTheMessageThread)
{
    Rig rig;
    auto& view = rig.build();
    std::thread host ([&rig] { rig.setModel ("Amplifier"); });
    // After the join the parameter has its new value, but the message loop has not run, so the old
    // page must still show.
    host.join();
    EXPECT_TRUE (view.doublerLevel.isVisible());
    EXPECT_FALSE (view.ampLevel.isVisible());
    runMessageLoop (4 * PageSwitchHop::pollMilliseconds);
    EXPECT_EQ (visiblePageControls (view), modelCases[3].controls (view));
}
