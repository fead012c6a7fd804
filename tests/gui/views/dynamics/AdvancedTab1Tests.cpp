/*
 * Checks the dynamics advanced view, which shows a compressor and a de-esser side by side, against
 * the processor's main and extra parameter sets. A rig holds the processor and the set's context,
 * and builds the view on request so that parameters can be set before it opens. Tests move
 * controls or parameters and compare snapshots of both sets, or feed audio through the processor
 * and call the view's timer by hand to watch the meter. The last test does the audio and the
 * painting on two threads at once.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/dynamics/AdvancedTab_1.h"
#include "tests/gui/editor/EditorRig.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <vector>

// The dynamics advanced view on the main plug-in's main or extra set.
namespace
{
struct DynamicsRig
{
    explicit DynamicsRig (bool isExtra = false, double rate = 48000.0, int block = 512)
    {
        // A rate of 0 skips the preparation, which gives tests a view on a processor that has
        // never been told its sample rate or block size.
        if (rate > 0.0)
            harness.prepare (rate, block);
        context = MainViewContexts::makeDynamics (harness.processor, isExtra);
    }

    // Kept apart from the constructor so a test can set parameters before a view exists. A second
    // call constructs the new view before the old one is deleted, and references to the old view
    // must not be used after it.
    AdvancedTab_1& build()
    {
        view = std::make_unique<AdvancedTab_1> (*context);
        view->setDarkMode (true);
        view->setSize (190, 563);
        return *view;
    }

    ProcessorHarness harness;
    // The view is built on the context and the context on the processor, so this order destroys
    // the view first and the processor last.
    std::unique_ptr<DynamicsViewContext> context;
    std::unique_ptr<AdvancedTab_1> view;
};

// Records what the view passes on to the tab it sits in.
struct TabStandIn : juce::Component
{
    // The view hands gestures on to its parent, so these counts tell which presses and drags left
    // the view and how often.
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseDrag (const juce::MouseEvent&) override { ++drags; }
    int downs = 0, drags = 0;
};

// Every parameter of both dynamics sets.
const std::vector<juce::String> allDynamicsIds { "compressorThreshold",
                                                 "compressorMakeup",
                                                 "compressorTimeConstants",
                                                 "compressorMix",
                                                 "compressorTone",
                                                 "compressorGainReductionLimit",
                                                 "compressorAutoMakeup",
                                                 "compressorBypass",
                                                 "comprPresetChoices",
                                                 "deEsserGainReductionLimit",
                                                 "deEsserCrossOverFreq",
                                                 "deEsserThreshold",
                                                 "deEsserBypass",
                                                 "extraCompThresh",
                                                 "extraCompMakeup",
                                                 "extraCompTimeConst",
                                                 "extraCompMix",
                                                 "extraCompTone",
                                                 "extraCompRange",
                                                 "extraCompAutoMakeup",
                                                 "extraCompBypass",
                                                 "extraCompStyleChoices",
                                                 "extraDeEssRange",
                                                 "extraDeEssCrossFreq",
                                                 "extraDeEssThresh",
                                                 "extraDeEssBypass" };

// Only IDs in the list above are compared, so a new dynamics parameter has to be added there or a
// stray write to it goes unseen.
std::map<juce::String, float> valuesOf (ProcessorHarness& harness)
{
    std::map<juce::String, float> values;
    for (const auto& id : allDynamicsIds)
        values[id] = harness.getParameter (id);
    return values;
}

// Jumps to the far side of the range, so the value changes by at least 0.3 of its length wherever
// the slider starts. On a range of 0 to 10, a slider at 7 goes to 2, and one at 5, not above the
// middle, goes to 8.
void moveSlider (juce::Slider& slider)
{
    const auto range = slider.getRange();
    const auto target = slider.getValue() > range.getStart() + 0.5 * range.getLength()
                            ? range.getStart() + 0.2 * range.getLength()
                            : range.getStart() + 0.8 * range.getLength();
    slider.setValue (target, juce::sendNotificationSync);
}

// Always a change of state, since a button set to the state it already has sends no notification.
// Sent synchronously, so the parameters can be read right after the call.
void toggle (juce::Button& button)
{
    button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
}

struct ControlRow
{
    const char* control;
    std::function<void (AdvancedTab_1&)> move;
    // Lists, because the bypass switch writes two parameters at once. Together the rows name each
    // ID of both sets, which the reset test relies on when it walks them.
    std::vector<juce::String> mainIds, extraIds;
};

std::vector<ControlRow> controlRows()
{
    // Turns a slider member into a move that can be applied to whichever view a test builds later.
    const auto slider = [] (juce::Slider AdvancedTab_1::*member)
    { return [member] (AdvancedTab_1& view) { moveSlider (view.*member); }; };
    return {
        { "threshold", slider (&AdvancedTab_1::threshold), { "compressorThreshold" }, { "extraCompThresh" } },
        { "makeup", slider (&AdvancedTab_1::makeup), { "compressorMakeup" }, { "extraCompMakeup" } },
        { "time constant",
          slider (&AdvancedTab_1::timeConstant),
          { "compressorTimeConstants" },
          { "extraCompTimeConst" } },
        { "mix", slider (&AdvancedTab_1::mix), { "compressorMix" }, { "extraCompMix" } },
        { "tone", slider (&AdvancedTab_1::tone), { "compressorTone" }, { "extraCompTone" } },
        { "compressor range",
          slider (&AdvancedTab_1::compressorRange),
          { "compressorGainReductionLimit" },
          { "extraCompRange" } },
        { "de-esser range",
          slider (&AdvancedTab_1::deEsserRange),
          { "deEsserGainReductionLimit" },
          { "extraDeEssRange" } },
        { "frequency", slider (&AdvancedTab_1::frequency), { "deEsserCrossOverFreq" }, { "extraDeEssCrossFreq" } },
        { "de-esser threshold",
          [] (AdvancedTab_1& view) { moveSlider (view.deEsserThreshold.slider); },
          { "deEsserThreshold" },
          { "extraDeEssThresh" } },
        { "auto-makeup",
          [] (AdvancedTab_1& view) { toggle (view.autoMakeup); },
          { "compressorAutoMakeup" },
          { "extraCompAutoMakeup" } },
        { "bypass",
          [] (AdvancedTab_1& view) { toggle (view.bypassButton); },
          { "compressorBypass", "deEsserBypass" },
          { "extraCompBypass", "extraDeEssBypass" } },
        { "style arrow",
          [] (AdvancedTab_1& view)
          {
              // The click is only posted here; the message loop has to run before the style
              // parameter changes.
              view.carousel.rightArrowButton.triggerClick();
              juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
          },
          { "comprPresetChoices" },
          { "extraCompStyleChoices" } },
    };
}

// Calling the timer callback directly makes the number of ticks exact, and therefore the fall of
// the meter predictable. With 0 ticks it just reads the current level.
float runTicks (AdvancedTab_1& view, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        view.timerCallback();
    return view.deEsserThreshold.look.meterLevelDb;
}

juce::AudioBuffer<float> tone (double rate, double seconds, float amplitude)
{
    // The length is cut to whole samples: 0.2 seconds at 48 kHz gives 9600.
    juce::AudioBuffer<float> buffer (2, (int) (rate * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // A voiced tone with bright partials, so the de-esser's band sees it too.
        const auto t = (double) i / rate;
        // The two weights add up to 1, so the amplitude bounds the peak: at 0.5 no sample goes
        // beyond 0.5.
        const auto s = amplitude
                       * (float) (0.6 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                                  + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 5000.0 * t));
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, s);
    }
    return buffer;
}
} // namespace

TEST (DynamicsAdvancedView, EachControlMovesOnlyItsOwnParameters)
{
    for (const auto isExtra : { false, true })
    {
        for (const auto& row : controlRows())
        {
            SCOPED_TRACE (juce::String (isExtra ? "extra set, " : "main set, ") + row.control);
            // A fresh rig for each row keeps one move, such as bypass greying the controls, from
            // reaching the next.
            DynamicsRig rig (isExtra);
            auto& view = rig.build();
            // Taken after the view is built, so only the move can account for a difference.
            const auto before = valuesOf (rig.harness);
            row.move (view);
            const auto after = valuesOf (rig.harness);
            const auto& own = isExtra ? row.extraIds : row.mainIds;
            // Walks both sets, so a control wired to its twin in the other set fails twice: its
            // own parameter stayed and a foreign one moved.
            for (const auto& id : allDynamicsIds)
            {
                const auto isOwn = std::find (own.begin(), own.end(), id) != own.end();
                if (isOwn)
                    EXPECT_NE (after.at (id), before.at (id)) << id;
                else
                    EXPECT_EQ (after.at (id), before.at (id)) << id;
            }
        }
    }
}

TEST (DynamicsAdvancedView, BypassSwitchFollowsEitherParameterAndGreysTheControls)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        DynamicsRig rig (isExtra);
        const auto& ids = rig.context->ids();
        // Auto-makeup greys the makeup knob by itself. Left on, the knob would stay disabled with
        // bypass off and the check for enabled controls would fail.
        rig.harness.setParameter (ids.compressor[CompressorParameter::autoMakeup], 0.0f);
        auto& view = rig.build();
        const std::vector<juce::Component*> controls {
            &view.threshold,  &view.makeup,          &view.timeConstant, &view.mix,
            &view.tone,       &view.compressorRange, &view.deEsserRange, &view.frequency,
            &view.autoMakeup, &view.resetButton,     &view.carousel,     &view.deEsserThreshold.slider
        };
        const auto expectEnabled = [&] (bool enabled)
        {
            for (auto* control : controls)
                EXPECT_EQ (control->isEnabled(), enabled) << control->getName();
            // Never greyed, whatever state the others are in, because it is the only control in
            // the view that ends a bypass.
            EXPECT_TRUE (view.bypassButton.isEnabled());
        };

        // The de-esser's bypass alone (a host, a preset) moves the switch and with it the compressor's.
        rig.harness.setParameter (ids.deEsser[DeEsserParameter::bypass], 1.0f);
        EXPECT_TRUE (view.bypassButton.getToggleState());
        EXPECT_EQ (rig.harness.getParameter (ids.compressor[CompressorParameter::bypass]), 1.0f);
        expectEnabled (false);

        // One click has to clear both parameters; clearing only one would leave the other to pull
        // the switch back.
        toggle (view.bypassButton);
        EXPECT_EQ (rig.harness.getParameter (ids.compressor[CompressorParameter::bypass]), 0.0f);
        EXPECT_EQ (rig.harness.getParameter (ids.deEsser[DeEsserParameter::bypass]), 0.0f);
        expectEnabled (true);

        // The same link in the other direction: now the compressor's bypass moves and the
        // de-esser's has to follow.
        rig.harness.setParameter (ids.compressor[CompressorParameter::bypass], 1.0f);
        EXPECT_EQ (rig.harness.getParameter (ids.deEsser[DeEsserParameter::bypass]), 1.0f);
        expectEnabled (false);
    }
}

TEST (DynamicsAdvancedView, OpeningTheViewWritesNoBypassParameter)
{
    // The host set the two bypass parameters apart; the view shows the compressor's and leaves both.
    for (const auto deEsserBypassed : { false, true })
    {
        SCOPED_TRACE (deEsserBypassed ? "de-esser bypassed" : "compressor bypassed");
        DynamicsRig rig;
        // Set before the view is built, since an open view would bring the two together at once.
        rig.harness.setParameter ("compressorBypass", deEsserBypassed ? 0.0f : 1.0f);
        rig.harness.setParameter ("deEsserBypass", deEsserBypassed ? 1.0f : 0.0f);
        const auto before = valuesOf (rig.harness);
        auto& view = rig.build();
        // Opening is not a user action, so it must not alter what the host stored, even where the
        // two values disagree.
        EXPECT_EQ (valuesOf (rig.harness), before);
        // With only the de-esser bypassed the switch shows off; with only the compressor bypassed
        // it shows on.
        EXPECT_EQ (view.bypassButton.getToggleState(), ! deEsserBypassed);

        // The first click brings them together.
        toggle (view.bypassButton);
        // The click inverts what the switch showed and writes it to both. De-esser bypassed alone:
        // the switch goes from off to on and both become 1. Compressor bypassed alone: on to off,
        // and both become 0.
        EXPECT_EQ (rig.harness.getParameter ("compressorBypass"), deEsserBypassed ? 1.0f : 0.0f);
        EXPECT_EQ (rig.harness.getParameter ("deEsserBypass"), deEsserBypassed ? 1.0f : 0.0f);
    }
}

TEST (DynamicsAdvancedView, MakeupIsUsableOnlyWhileRunningWithoutAutoMakeup)
{
    struct Case
    {
        const char* name;
        bool autoMakeupAtStart, bypassedAtStart;
    };
    // All four combinations of the two conditions; makeup starts enabled in the first one only.
    for (const auto& c : { Case { "plain", false, false }, Case { "auto-makeup on", true, false },
                           Case { "bypassed", false, true }, Case { "both", true, true } })
    {
        SCOPED_TRACE (c.name);
        DynamicsRig rig;
        rig.harness.setParameter ("compressorAutoMakeup", c.autoMakeupAtStart ? 1.0f : 0.0f);
        rig.harness.setParameter ("compressorBypass", c.bypassedAtStart ? 1.0f : 0.0f);
        rig.harness.setParameter ("deEsserBypass", c.bypassedAtStart ? 1.0f : 0.0f);
        auto& view = rig.build();
        EXPECT_EQ (view.makeup.isEnabled(), ! c.autoMakeupAtStart && ! c.bypassedAtStart);

        // Bypass off and on and off again leaves makeup to the auto-makeup switch.
        for (const auto bypassed : { true, false })
        {
            view.bypassButton.setToggleState (bypassed, juce::sendNotificationSync);
            // Ending the bypass must not simply enable everything: with auto-makeup on, makeup has
            // to stay grey here.
            EXPECT_EQ (view.makeup.isEnabled(), ! bypassed && ! c.autoMakeupAtStart);
        }

        toggle (view.autoMakeup);
        // The loop above ended with bypass off, so auto-makeup alone decides now. The toggle
        // inverted it, hence makeup is enabled exactly where auto-makeup had been on at the start.
        EXPECT_EQ (view.makeup.isEnabled(), c.autoMakeupAtStart);
        // A host or preset turning auto-makeup over does the same.
        rig.harness.setParameter ("compressorAutoMakeup", c.autoMakeupAtStart ? 1.0f : 0.0f);
        EXPECT_EQ (view.makeup.isEnabled(), ! c.autoMakeupAtStart);
    }
}

TEST (DynamicsAdvancedView, ResetSetsItsOwnSetOnly)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        DynamicsRig rig (isExtra);
        auto& view = rig.build();
        auto& state = rig.harness.processor.apvts;
        // Moves each normalised value at least 0.4 away from its default: a default of 1 goes to
        // 0.1, one of 0.5 or less goes to 0.9. A parameter left at its default could not show
        // whether the reset reached it.
        for (const auto& id : allDynamicsIds)
            if (auto* parameter = state.getParameter (id))
                parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        const auto before = valuesOf (rig.harness);

        // Answer 0 means No, so the snapshot has to match exactly in both sets.
        view.resetAnswered (0, rig.context->resetList());
        EXPECT_EQ (valuesOf (rig.harness), before);

        view.resetAnswered (1, rig.context->resetList());
        // The rows cover the whole set, the style and both bypasses included, so a parameter left
        // out of the reset list fails here.
        for (const auto& row : controlRows())
        {
            for (const auto& id : isExtra ? row.extraIds : row.mainIds)
            {
                auto* parameter = state.getParameter (id);
                ASSERT_NE (parameter, nullptr) << id;
                // Compared as normalised values, because the default is given in that form.
                EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
            }
            // The other set must keep the shifted values, not its defaults.
            for (const auto& id : isExtra ? row.mainIds : row.extraIds)
                EXPECT_EQ (rig.harness.getParameter (id), before.at (id)) << id;
        }
    }
}

TEST (DynamicsAdvancedView, BallisticsFollowTheHostBlockSize)
{
    // 48 kHz: a tick is 960 samples, the level ramp 2880.
    struct Case
    {
        int blockSize;
        std::vector<float> fallingLevel, recoveringReduction;
    };
    // A block of 512 is shorter than the 960 sample tick, and the readings land on their targets
    // at once. A block of 2048 spans more than two ticks, and the readings are spread over the
    // ramp instead: a third of the way each tick, which is 20 dB of the 60 and 4 dB of the 12.
    for (const auto& c : { Case { 512, { -60.0f, -60.0f, -60.0f }, { 0.0f, 0.0f, 0.0f } },
                           Case { 2048, { -20.0f, -40.0f, -60.0f }, { -8.0f, -4.0f, 0.0f } } })
    {
        SCOPED_TRACE (c.blockSize);
        DynamicsRig rig (false, 48000.0, c.blockSize);
        const auto& context = *rig.context;
        juce::SmoothedValue<float> level, reduction;
        // 0.06 seconds at 48 kHz is the 2880 sample ramp, or three ticks of 960.
        level.reset (48000.0, 0.06);
        reduction.reset (48000.0, 0.06);
        level.setCurrentAndTargetValue (0.0f);
        reduction.setCurrentAndTargetValue (-12.0f);

        for (size_t tick = 0; tick < 3; ++tick)
        {
            // Each call moves the smoothed value on by one tick, so the three rounds build on each
            // other and must run in this order.
            EXPECT_NEAR (AdvancedTab_1::applyLevelBallistics (context, level, -60.0f, 960), c.fallingLevel[tick],
                         1.0e-3f);
            EXPECT_NEAR (AdvancedTab_1::applyGainReductionBallistics (context, reduction, 0.0f, 960),
                         c.recoveringReduction[tick], 1.0e-3f);
        }

        // A rising level and a deepening reduction show at once whatever the blocks.
        EXPECT_EQ (AdvancedTab_1::applyLevelBallistics (context, level, -6.0f, 960), -6.0f);
        // The recovery above ended at 0, so -9 is a deeper reduction and has to appear in full,
        // without a ramp.
        EXPECT_EQ (AdvancedTab_1::applyGainReductionBallistics (context, reduction, -9.0f, 960), -9.0f);
    }
}

TEST (DynamicsAdvancedView, ThresholdMeterFollowsTheVoiceAndFallsFlatWhenBypassed)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        DynamicsRig rig (isExtra);
        if (isExtra)
            rig.harness.isolateSection (0, true);
        auto& view = rig.build();
        // The meter falls to its floor under bypass, so the de-esser has to be running before
        // levels are read.
        rig.harness.setParameter (rig.context->ids().deEsser[DeEsserParameter::bypass], 0.0f);
        // No audio has been processed yet, so the meter rests at -60.
        EXPECT_EQ (runTicks (view, 3), -60.0f);

        rig.harness.process (tone (48000.0, 0.2, 0.5f));
        const auto level = runTicks (view, 1);
        EXPECT_GT (level, -30.0f);
        EXPECT_LE (level, 0.0f);

        // Held for the tick that sees the drop, then a linear fall over half a second at 1024
        // samples a tick toward the new reading.
        juce::AudioBuffer<float> silence (2, 4096);
        // A new AudioBuffer is not zeroed, so without this the silence would hold arbitrary
        // samples.
        silence.clear();
        rig.harness.process (silence);
        EXPECT_EQ (runTicks (view, 1), level);
        // Read from the processor's side, because the fall heads for the current reading, which
        // need not be the floor.
        const auto target = rig.context->readout().deEsser.inputLevelDb;
        const auto falling = runTicks (view, 1);
        // One tick covers 1024 of 24000 samples, about 4.3 percent of the distance. From -10
        // toward -60 that would be roughly 2.1 dB, to about -12.1.
        EXPECT_NEAR (falling, level + (target - level) * 1024.0f / 24000.0f, 0.01f);

        rig.harness.process (tone (48000.0, 0.2, 0.5f));
        // Lifts the meter again first, otherwise there would be no fall to watch after the bypass.
        runTicks (view, 1);
        view.bypassButton.setToggleState (true, juce::sendNotificationSync);
        // Twelve ticks are 12288 of the 24000 samples, so the fall is still under way. Thirteen
        // more make 25600, past the end even if one tick is spent holding the level.
        EXPECT_GT (runTicks (view, 12), -60.0f);
        EXPECT_EQ (runTicks (view, 13), -60.0f);
    }
}

TEST (DynamicsAdvancedView, PressedControlChoosesTheHistoryShownAndItIsKept)
{
    DynamicsRig rig;
    TabStandIn tab;
    auto& view = rig.build();
    // The view needs a parent here, since the counts only rise when it passes a gesture on.
    tab.addAndMakeVisible (view);
    auto& processor = rig.harness.processor;

    struct Case
    {
        const char* name;
        std::function<juce::Component&()> pressed;
        bool compressorShown;
    };
    // De-esser and compressor controls alternate, so each press has to switch the history over.
    // The last row presses the view itself while the compressor's history is up, and it has to
    // stay up.
    const std::vector<Case> cases {
        { "frequency", [&]() -> juce::Component& { return view.frequency; }, false },
        { "threshold", [&]() -> juce::Component& { return view.threshold; }, true },
        { "de-esser threshold", [&]() -> juce::Component& { return view.deEsserThreshold.slider; }, false },
        { "time constant", [&]() -> juce::Component& { return view.timeConstant; }, true },
        { "de-esser range", [&]() -> juce::Component& { return view.deEsserRange; }, false },
        { "mix", [&]() -> juce::Component& { return view.mix; }, true },
        { "the body", [&]() -> juce::Component& { return view; }, true },
    };
    auto downs = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        view.mouseDown (pressOn (c.pressed(), { 2.0f, 2.0f }));
        // Each press reaches the tab exactly once, whichever control it landed on.
        EXPECT_EQ (++downs, tab.downs);
        // The choice lives in the processor, while the two histograms only mirror it, one shown
        // and the other hidden.
        EXPECT_EQ (processor.compHistoVisible.load(), c.compressorShown);
        EXPECT_EQ (view.compressorHistogram.isVisible(), c.compressorShown);
        EXPECT_EQ (view.deEsserHistogram.isVisible(), ! c.compressorShown);
    }

    // Drags on the compressor's controls stay in the view; others reach the tab.
    view.mouseDrag (pressOn (view.threshold, { 2.0f, 2.0f }));
    EXPECT_EQ (tab.drags, 0);
    view.mouseDrag (pressOn (view.frequency, { 2.0f, 2.0f }));
    EXPECT_EQ (tab.drags, 1);

    // The choice outlives the view, and the extra set keeps its own.
    view.mouseDown (pressOn (view.frequency, { 2.0f, 2.0f }));
    tab.removeChildComponent (&view);
    // Replaces the first view, so the earlier reference is dead from here on. The new view has to
    // take its choice from the processor.
    auto& reopened = rig.build();
    EXPECT_FALSE (reopened.compressorHistogram.isVisible());
    EXPECT_TRUE (reopened.deEsserHistogram.isVisible());

    // Declared before the extra view, so it is destroyed after it.
    auto extraContext = MainViewContexts::makeDynamics (processor, true);
    AdvancedTab_1 extra (*extraContext);
    EXPECT_TRUE (extra.compressorHistogram.isVisible());
    extra.mouseDown (pressOn (extra.threshold, { 2.0f, 2.0f }));
    EXPECT_TRUE (processor.extraCompHistoVisible.load());
    // The main set still holds the de-esser choice made above; a flag shared by both sets would
    // have turned true with the extra one.
    EXPECT_FALSE (processor.compHistoVisible.load());
    extra.mouseDown (pressOn (extra.frequency, { 2.0f, 2.0f }));
    EXPECT_FALSE (processor.extraCompHistoVisible.load());
    processor.compHistoVisible = true;
    EXPECT_FALSE (processor.extraCompHistoVisible.load());
}

TEST (DynamicsAdvancedView, UnpreparedPluginPaintsAndTicksWithoutSteps)
{
    DynamicsRig rig (false, 0.0);
    auto& view = rig.build();
    // Without a sample rate there is no tick length to compute, and the level still has to be a
    // plain -60.
    EXPECT_EQ (runTicks (view, 3), -60.0f);
    // Cleared to transparent, so a pixel with any alpha was painted by the view.
    juce::Image image (juce::Image::ARGB, 190, 563, true);
    juce::Graphics g (image);
    view.paintEntireComponent (g, true);
    // The body is drawn.
    EXPECT_GT (image.getPixelAt (95, 300).getAlpha(), 0);
}

TEST (DynamicsAdvancedViewConcurrent, ProcessingBesidePaintingTheMeters)
{
    DynamicsRig rig;
    auto& view = rig.build();
    rig.harness.setParameter ("deEsserBypass", 0.0f);
    auto& processor = rig.harness.processor;
    auto block = tone (48000.0, 512.0 / 48000.0, 0.5f);
    // The processor works in place, so each round refills this buffer from the tone; otherwise it
    // would process its own output again and again.
    juce::AudioBuffer<float> work (2, block.getNumSamples());

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            // Runs until told to stop and for at least 20 blocks, so a thread that starts late
            // still feeds the meter before it ends.
            while (running.load() || blocks.load() < 20)
            {
                // The buffer already has the tone's size, and passing true lets the copy reuse its
                // memory instead of allocating in each round.
                work.makeCopyOf (block, true);
                processor.processBlock (work, midi);
                ++blocks;
            }
        });

    juce::Image image (juce::Image::ARGB, 190, 563, true);
    auto heard = -60.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        // Ticking and painting stay on this thread, as in an editor; only the processing runs
        // beside them.
        view.timerCallback();
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        // Keeps the loudest level seen, because a single frame may fall before the first block is
        // done.
        heard = juce::jmax (heard, view.deEsserThreshold.look.meterLevelDb);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    // Cleared before the join, or the audio thread would never leave its loop. The join also ends
    // the use of the buffers captured by reference.
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    // One more tick after the join sees a processor that has finished at least 20 blocks, even if
    // the 40 frames passed before the audio got going.
    view.timerCallback();
    heard = juce::jmax (heard, view.deEsserThreshold.look.meterLevelDb);
    EXPECT_GT (heard, -30.0f);
}
