/*
 * Drives the Time module's simple and advanced views through their controls and checks the
 * parameters, meter bars and painting that come out. A test builds a TimeRig, puts any starting
 * state on its processor, opens the editor, moves a control and pumps messages before it reads the
 * parameters back. The cases of a loop get a rig of their own, so no value carries over from one
 * to the next. One table of defaults serves both the check that other parameters stay put and the
 * check of Reset. The fader test alone builds a view without an editor, so that it can compare
 * snapshots pixel by pixel.
 */
#include "gui/kit/KitAssets.h"
#include "modules/time/AdvancedTimeTab.h"
#include "modules/time/TimeModule.h"
#include "modules/time/TimeModuleContext.h"
#include "modules/time/TimeModuleSection.h"
#include "modules/time/TimeTab.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The Time module's two views, in its editor and on their own.
namespace
{
// A parameter and the value it has in a new module, in the parameter's own units rather than 0 to
// 1.
struct ModuleDefault
{
    TimeParameter parameter;
    float value;
};

// The order matters as well as the values: the Reset test compares this table with the module's
// reset list index by index, so a new parameter must go in at the same place in both.
const ModuleDefault moduleDefaults[] = {
    { TimeParameter::bypass, 0.0f },         { TimeParameter::reverbType, 0.0f },
    { TimeParameter::damping, 15000.0f },    { TimeParameter::roomSize, 25.0f },
    { TimeParameter::diffusion, 50.0f },     { TimeParameter::decay, 50.0f },
    { TimeParameter::reverbDuck, 0.0f },     { TimeParameter::reverbMix, 0.0f },
    { TimeParameter::delayLevel, 0.0f },     { TimeParameter::delayPingPong, 0.0f },
    { TimeParameter::delayFeedback, 20.0f }, { TimeParameter::delayWidth, 0.0f },
    { TimeParameter::delayDuck, 0.0f },      { TimeParameter::delaySync, 6.0f },
};

const juce::String& idOf (TimeParameter parameter)
{
    return mainTimeIds[parameter];
}

struct TimeRig : ModuleEditorRig
{
    TimeRig()
        : ModuleEditorRig (TimeModule::product())
    {
        processor.prepareToPlay (48000.0, 512);
    }

    // These accessors dereference the editor and the result of a pointer cast without a check, so
    // call them after open(). time() needs no editor, and its reference cast throws if the section
    // has another type.
    SimpleTab_4& simple() { return *dynamic_cast<SimpleTab_4*> (editor->simpleView.get()); }
    AdvancedTab_4& advanced() { return *dynamic_cast<AdvancedTab_4*> (editor->advancedView.get()); }
    TimeProcessor& time() { return dynamic_cast<TimeModuleSection&> (*processor.section).time; }
};

void move (juce::Slider& slider, double value)
{
    // The synchronous notification runs the slider's listeners before this returns, as a user's
    // drag would, so the parameter side sees the move at once.
    slider.setValue (value, juce::sendNotificationSync);
}

void press (juce::Button& button)
{
    // Flips the current state instead of setting one: a button that starts off ends on, and a
    // second press turns it off again.
    button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
}

// The first and last rows where the two images differ, over columns [x0, x1).
std::optional<juce::Range<int>> differingRows (const juce::Image& a, const juce::Image& b, int x0, int x1)
{
    // Stays empty when no row differs, which callers tell apart from a real range. The result
    // spans from the first to the last differing row even if rows between them match: differences
    // in rows 10 and 14 alone give [10, 15).
    std::optional<juce::Range<int>> rows;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                rows = rows ? rows->getUnionWith ({ y, y + 1 }) : juce::Range<int> { y, y + 1 };
                // One differing pixel settles the row, so the rest of its columns need no look.
                break;
            }
    return rows;
}
} // namespace

TEST (TimeModuleViews, TheEditorHoldsTheModulesTwoViewsAndOpensTheStoredOne)
{
    for (const auto simpleShown : { true, false })
    {
        SCOPED_TRACE (simpleShown);
        TimeRig rig;
        // Must be set before open(), since the test is about which view the editor shows as it
        // opens.
        rig.processor.uiState = simpleShown;
        auto& editor = rig.open();
        EXPECT_NE (dynamic_cast<TimeTab*> (editor.simpleView.get()), nullptr);
        EXPECT_NE (dynamic_cast<AdvancedTimeTab*> (editor.advancedView.get()), nullptr);
        EXPECT_EQ (editor.simpleView->isVisible(), simpleShown);
        EXPECT_EQ (editor.advancedView->isVisible(), ! simpleShown);
        EXPECT_EQ (editor.viewSwitch.getToggleState(), simpleShown);
        // The position is checked in both passes, so the simple view must be laid out even while
        // it is hidden.
        EXPECT_EQ (editor.simpleView->getBounds(), juce::Rectangle<int> (105, 40, 190, 574));
        EXPECT_EQ (editor.viewSwitch.getBounds(), juce::Rectangle<int> (156, 540, 83, 41));
    }
}

TEST (TimeModuleViews, EachControlMovesOnlyItsParameter)
{
    struct Row
    {
        const char* name;
        TimeParameter parameter;
        // Differs from the parameter's default in every row; otherwise a control that did nothing
        // would pass.
        float value;
        std::function<void (TimeRig&)> move;
    };
    // Parameters that both views control have a row for each view. reverbType has none, because
    // the carousel changes it, and other parameters along with it.
    const Row rows[] = {
        { "REVERB", TimeParameter::reverbMix, 40.0f, [] (TimeRig& r) { move (r.simple().reverbKnob, 40.0); } },
        { "DELAY", TimeParameter::delayLevel, 30.0f, [] (TimeRig& r) { move (r.simple().delayKnob, 30.0); } },
        { "simple Rate", TimeParameter::delaySync, 3.0f, [] (TimeRig& r) { move (r.simple().rateKnob, 3.0); } },
        { "simple reverb duck", TimeParameter::reverbDuck, -10.0f,
          [] (TimeRig& r) { move (r.simple().meterSection.reverbDuckKnob, -10.0); } },
        { "simple delay duck", TimeParameter::delayDuck, -5.0f,
          [] (TimeRig& r) { move (r.simple().meterSection.delayDuckKnob, -5.0); } },
        { "simple bypass", TimeParameter::bypass, 1.0f, [] (TimeRig& r) { press (r.simple().bypassButton); } },
        { "Reverb fader", TimeParameter::reverbMix, 70.0f,
          [] (TimeRig& r) { move (r.advanced().reverbSlider, 70.0); } },
        { "Delay fader", TimeParameter::delayLevel, 60.0f, [] (TimeRig& r) { move (r.advanced().delaySlider, 60.0); } },
        { "Decay", TimeParameter::decay, 80.0f, [] (TimeRig& r) { move (r.advanced().decayKnob, 80.0); } },
        { "Room Size", TimeParameter::roomSize, 60.0f, [] (TimeRig& r) { move (r.advanced().roomSizeKnob, 60.0); } },
        { "Damping", TimeParameter::damping, 5000.0f, [] (TimeRig& r) { move (r.advanced().dampingKnob, 5000.0); } },
        { "Diffussion", TimeParameter::diffusion, 90.0f, [] (TimeRig& r) { move (r.advanced().diffusionKnob, 90.0); } },
        { "Feedback", TimeParameter::delayFeedback, 70.0f,
          [] (TimeRig& r) { move (r.advanced().feedbackKnob, 70.0); } },
        { "advanced Rate", TimeParameter::delaySync, 10.0f, [] (TimeRig& r) { move (r.advanced().rateKnob, 10.0); } },
        { "Width", TimeParameter::delayWidth, -50.0f, [] (TimeRig& r) { move (r.advanced().widthKnob, -50.0); } },
        { "Ping-Pong", TimeParameter::delayPingPong, 1.0f, [] (TimeRig& r) { press (r.advanced().pingPongButton); } },
        { "advanced reverb duck", TimeParameter::reverbDuck, -20.0f,
          [] (TimeRig& r) { move (r.advanced().meterSection.reverbDuckKnob, -20.0); } },
        { "advanced delay duck", TimeParameter::delayDuck, -2.5f,
          [] (TimeRig& r) { move (r.advanced().meterSection.delayDuckKnob, -2.5); } },
        { "advanced bypass", TimeParameter::bypass, 1.0f, [] (TimeRig& r) { press (r.advanced().bypassButton); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TimeRig rig;
        rig.open();
        row.move (rig);
        pump (10);
        // Goes through all fourteen, not just the moved one. For "DELAY", delayLevel must read 30
        // while damping must still read 15000, reverbMix 0 and so on, which catches a control
        // wired to a second parameter.
        for (const auto& d : moduleDefaults)
        {
            const auto expected = d.parameter == row.parameter ? row.value : d.value;
            EXPECT_NEAR (rig.parameter (idOf (d.parameter)), expected, 1e-3f) << idOf (d.parameter);
        }
    }
}

TEST (TimeModuleViews, RightArrowFromPlateLoadsDarkHallWithItsSettings)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        TimeRig rig;
        // Set before the editor opens, so the carousel has to pick up its starting index from the
        // parameter.
        rig.setParameter (idOf (TimeParameter::reverbType), 3.0f);
        auto& editor = rig.open();
        auto& view = advanced ? *editor.advancedView : *editor.simpleView;
        // The values below belong to the step from 3 to 4, so the test stops here if the carousel
        // starts anywhere else.
        ASSERT_EQ (view.carousel.getCurrentIndex(), 3);
        view.carousel.rightArrowButton.triggerClick();
        // triggerClick only posts the click, so the arrow has no effect until the messages have
        // run.
        pump (20);
        EXPECT_FLOAT_EQ (rig.parameter (idOf (TimeParameter::reverbType)), 4.0f);
        EXPECT_FLOAT_EQ (rig.parameter (idOf (TimeParameter::roomSize)), 38.0f);
        EXPECT_FLOAT_EQ (rig.parameter (idOf (TimeParameter::decay)), 50.0f);
        EXPECT_FLOAT_EQ (rig.parameter (idOf (TimeParameter::damping)), 4500.0f);
        EXPECT_FLOAT_EQ (rig.parameter (idOf (TimeParameter::diffusion)), 80.0f);
        // The advanced view's knobs follow through their attachments.
        EXPECT_NEAR (rig.advanced().roomSizeKnob.getValue(), 38.0, 1e-6);
    }
}

// The levels span -72 to 0 dB and the bars -60 to 0 dB, so a level is scaled by 60/72: -66 dB
// shows as -55 and -6 dB as -5. Levels under -72 dB stop at the bar's own floor, so -80 shows as
// -60. Bypass empties both groups of bars, and an effect at 0 % empties its own group.
TEST (TimeModuleViews, MetersReadEmptyAtMinus72Decibels)
{
    struct Case
    {
        const char* name;
        float publishedDb;
        bool bypassed;
        float reverbMix, delayLevel;
        float reverbBar, delayBar; // what the bars show, on their own -60 dB span
    };
    const Case cases[] = {
        { "below the floor", -80.0f, false, 50.0f, 50.0f, -60.0f, -60.0f },
        { "between the two floors", -66.0f, false, 50.0f, 50.0f, -55.0f, -55.0f },
        { "at 0 dB", 0.0f, false, 50.0f, 50.0f, 0.0f, 0.0f },
        { "bypassed", -6.0f, true, 50.0f, 50.0f, -60.0f, -60.0f },
        { "reverb at 0 %", -6.0f, false, 0.0f, 50.0f, -60.0f, -5.0f },
        { "delay at 0 %", -6.0f, false, 50.0f, 0.0f, -5.0f, -60.0f },
    };
    const auto context = [] (TimeRig& rig) { return TimeModuleContext::make (rig.processor); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TimeRig rig;
        EXPECT_FLOAT_EQ (context (rig)->meterFloorDb(), -72.0f);
        rig.setParameter (idOf (TimeParameter::bypass), c.bypassed ? 1.0f : 0.0f);
        rig.setParameter (idOf (TimeParameter::reverbMix), c.reverbMix);
        rig.setParameter (idOf (TimeParameter::delayLevel), c.delayLevel);
        auto& time = rig.time();
        // All eight levels get the same value, so a difference between the reverb and delay bars
        // can come only from the mix, level and bypass settings.
        for (auto* level : { &time.reverbInputLevelLeft, &time.reverbInputLevelRight, &time.reverbOutputLevelLeft,
                             &time.reverbOutputLevelRight, &time.delay.inputLevelLeft, &time.delay.inputLevelRight,
                             &time.delay.outputLevelLeft, &time.delay.outputLevelRight })
            level->store (c.publishedDb);

        auto& editor = rig.open();
        // The casts give both sections the one type that the braced list needs.
        for (TimeMeterPanel* panel : { static_cast<TimeMeterPanel*> (&rig.simple().meterSection),
                                       static_cast<TimeMeterPanel*> (&rig.advanced().meterSection) })
        {
            // Polled by hand, so the result doesn't depend on when a timer fires. The bars must
            // reach their value in this one call.
            panel->pollLevels();
            // The bars before delayInLeft belong to the reverb and the rest to the delay, so this
            // check relies on the order of the bar indices.
            for (int bar = 0; bar < TimeMeterPanel::numLevelBars; ++bar)
                EXPECT_NEAR (panel->levelBars[(size_t) bar].level,
                             bar < TimeMeterPanel::delayInLeft ? c.reverbBar : c.delayBar, 1e-4f)
                    << "bar " << bar;
        }
        editor.setVisible (false);
    }
}

// The thumbs are part of the view's own painting, so their positions are found by comparing
// snapshots with the faders at either end.
TEST (TimeModuleViews, FaderThumbsArePaintedBetween215And149)
{
    TimeRig rig;
    // Built directly on the processor at the size the editor gives its views; rig.open() is never
    // called here.
    AdvancedTimeTab view (rig.processor);
    view.setSize (190, 574);
    view.setDarkMode (false);
    // Only the view's own painting in the faders' column.
    for (juce::Component* child :
         { static_cast<juce::Component*> (&view.reverbSlider), static_cast<juce::Component*> (&view.delaySlider),
           static_cast<juce::Component*> (&view.meterSection) })
        child->setVisible (false);

    // The sliders are hidden but still take values, and the view's painting follows those values.
    // At scale 1 a pixel row in the snapshot equals a y position in the view.
    const auto render = [&view] (double reverb, double delay)
    {
        move (view.reverbSlider, reverb);
        move (view.delaySlider, delay);
        return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    };
    // Where the picture shows when its box (x, top, 29, 90) is drawn on nothing.
    const auto picture = KitAssets::picture (KitAssets::Picture::eqShadowLight);
    ASSERT_TRUE (picture.isValid());
    // Measures which rows the picture really marks, because it may have clear edges or, keeping
    // its proportions, not fill the 90-pixel box. It looks at the same 20 columns that are
    // compared in the snapshots.
    const auto drawnAt = [&picture] (int x, int top)
    {
        juce::Image blank (juce::Image::ARGB, 190, 574, true), drawn (juce::Image::ARGB, 190, 574, true);
        {
            juce::Graphics g (drawn);
            g.drawImage (picture, juce::Rectangle<float> ((float) x, (float) top, 29.0f, 90.0f),
                         juce::RectanglePlacement::centred);
        }
        return differingRows (blank, drawn, x, x + 20);
    };

    const auto atMinimum = render (0.0, 0.0);
    const auto reverbAtMaximum = render (100.0, 0.0);
    const auto delayAtMaximum = render (0.0, 100.0);
    // A thumb leaves one place and appears at another, so the differing rows run from the top of
    // the upper position to the bottom of the lower one. A picture that filled its box would give
    // 149 to 215 + 90 = 305.
    const auto reverbRows = differingRows (atMinimum, reverbAtMaximum, 2, 22);
    const auto delayRows = differingRows (atMinimum, delayAtMaximum, 158, 178);
    const auto top = drawnAt (2, 149), bottom = drawnAt (2, 215);
    // An empty range means nothing was drawn or nothing moved, and the lines below dereference all
    // four.
    ASSERT_TRUE (top && bottom && reverbRows && delayRows);
    EXPECT_EQ (*reverbRows, juce::Range<int> (top->getStart(), bottom->getEnd()));
    EXPECT_EQ (*delayRows, *reverbRows);
    // The reverb fader's thumb stays out of the delay's column.
    EXPECT_FALSE (differingRows (atMinimum, reverbAtMaximum, 158, 178).has_value());
}

TEST (TimeModuleViews, MonoOutputKeepsPingPongAndWidthOff)
{
    TimeRig rig;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (rig.processor.setBusesLayout (mono));
    // Ping-pong is on before the editor opens, so even a stored "on" must not enable its button in
    // mono.
    rig.setParameter (idOf (TimeParameter::delayPingPong), 1.0f);
    rig.open();
    auto& advanced = rig.advanced();
    EXPECT_FALSE (advanced.pingPongButton.isEnabled());
    EXPECT_FALSE (advanced.widthKnob.isEnabled());
    // The first press turns bypass on and the second turns it off. Leaving bypass is the critical
    // step, since controls are enabled again there and these two must be left out.
    for (int i = 0; i < 2; ++i)
    {
        press (advanced.bypassButton);
        pump (10);
        EXPECT_FALSE (advanced.pingPongButton.isEnabled());
        EXPECT_FALSE (advanced.widthKnob.isEnabled());
    }
    // Feedback is available again after the second press, so the two disabled controls are down to
    // the mono layout and not to a bypass that stayed on.
    EXPECT_TRUE (advanced.feedbackKnob.isEnabled());
}

TEST (TimeModuleViews, ResetYesBringsAllFourteenToDefaults)
{
    TimeRig rig;
    auto& editor = rig.open();
    const auto list = TimeModuleContext::make (rig.processor)->resetList();
    // Checked first because the loop below uses the list's size to index moduleDefaults.
    ASSERT_EQ (list.size(), (int) std::size (moduleDefaults));
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i]->getParameterID(), idOf (moduleDefaults[i].parameter));

    rig.setParameter (ParameterIds::reverbMixParam, 44.0f);
    rig.setParameter (ParameterIds::earlyDamping, 1000.0f);
    rig.setParameter (ParameterIds::delaySyncChoiceParam, 2.0f);
    // Passes the answer straight to the view, so no modal window is needed: 0 is "No" and must
    // leave 44 in place, 1 is "Yes".
    editor.simpleView->resetAnswered (0, list);
    EXPECT_FLOAT_EQ (rig.parameter (ParameterIds::reverbMixParam), 44.0f);
    editor.simpleView->resetAnswered (1, list);
    for (const auto& d : moduleDefaults)
        EXPECT_NEAR (rig.parameter (idOf (d.parameter)), d.value, 1e-3f) << idOf (d.parameter);
}

TEST (TimeModuleViews, UndoRestoresAKnobMovedInEitherView)
{
    struct Case
    {
        const char* name;
        // Looks the knob up in the rig it is given, since the rig is new for each case. The
        // lambdas spell out the reference return type; without it they would try to copy the
        // slider.
        std::function<juce::Slider&(TimeRig&)> knob;
        TimeParameter parameter;
        double value;
    };
    const Case cases[] = {
        { "DELAY", [] (TimeRig& r) -> juce::Slider& { return r.simple().delayKnob; }, TimeParameter::delayLevel, 35.0 },
        { "Decay", [] (TimeRig& r) -> juce::Slider& { return r.advanced().decayKnob; }, TimeParameter::decay, 80.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TimeRig rig;
        auto& editor = rig.open();
        const auto before = rig.parameter (idOf (c.parameter));
        // Separates the move from whatever opening the editor recorded, so that one undo takes
        // back the move and nothing else.
        rig.processor.undoManager.beginNewTransaction();
        move (c.knob (rig), c.value);
        rig.processor.parameters.copyState(); // the tree, and so the history, takes the change
        EXPECT_NEAR (rig.parameter (idOf (c.parameter)), c.value, 1e-3);
        editor.presetPanel.undoButton.triggerClick();
        pump (10);
        EXPECT_NEAR (rig.parameter (idOf (c.parameter)), before, 1e-3);
        // The knob must follow the undone parameter too, or the view would show a value the module
        // no longer has.
        EXPECT_NEAR (c.knob (rig).getValue(), before, 1e-3);
    }
}
