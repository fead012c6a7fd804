/*
 * Drives the two time views as a user or a host would and reads the result back from the
 * processor's parameters or the controls' state. TimeViewRig prepares a processor and builds the
 * view on request, so a test can set parameters before the view exists. Changes made with
 * synchronous notification can be read at once, while arrow clicks and host changes the view has
 * to follow need pumpMessages() first. Most checks run for the main and the extra set, as both use
 * the same views with different parameter IDs. A last test compares the reverb-type pictures with
 * one another.
 */
#include "gui/editor/views/MainTab.h"
#include "gui/views/time/AdvancedTab_4.h"
#include "gui/views/time/SimpleTab_4.h"
#include "gui/views/time/TimeViewPictures.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

// The two time views on the main and the extra set: which parameter each control moves, the
// reverb-type defaults of the carousel arrows, the Rate knob under automation and the delay's
// stereo controls on a mono output.
namespace
{
// The view works on harness.processor, so it is declared after the harness and destroyed first.
template <typename View>
struct TimeViewRig
{
    explicit TimeViewRig (bool extraSet, int outputs = 2)
        : isExtra (extraSet)
    {
        harness.prepare (48000.0, 512, outputs, outputs);
    }

    // Kept apart from the constructor so that parameters set beforehand are the view's starting
    // state. The returned reference is valid until the next build() or the end of the rig.
    View& build()
    {
        view = std::make_unique<MainTab<View>> (harness.processor, isExtra);
        view->setDarkMode (true);
        view->setSize (190, 563);
        return *view;
    }

    const TimeIds& ids() const { return isExtra ? extraTimeIds : mainTimeIds; }
    const juce::String& id (TimeParameter p) const { return ids()[p]; }

    // The 0 to 1 position, where getParameter() of the harness gives the plain value.
    float normalised (TimeParameter p) const { return harness.processor.apvts.getParameter (id (p))->getValue(); }

    // Every time parameter of both sets, plain values.
    std::map<juce::String, float> allTimeValues() const
    {
        std::map<juce::String, float> values;
        for (const auto* set : { &mainTimeIds, &extraTimeIds })
            for (const auto p : allTimeParameters)
                values[(*set)[p]] = harness.getParameter ((*set)[p]);
        return values;
    }

    // Runs the message loop on the calling thread for the given time, so that posted clicks and
    // updates are delivered before a test reads their effect.
    void pumpMessages (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    const bool isExtra;
    ProcessorHarness harness;
    std::unique_ptr<View> view;
};

// The control is looked up through a function because a new view is built for each row and set; a
// stored reference would dangle.
template <typename View>
struct ControlRow
{
    const char* name;
    std::function<juce::Component&(View&)> control;
    TimeParameter parameter;
};

// Moves the control as a user would; only its own parameter of its own set may change.
template <typename View>
void expectEachControlMovesOnlyItsParameter (const std::vector<ControlRow<View>>& rows)
{
    for (const auto isExtra : { false, true })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (isExtra ? "extra set: " : "main set: ") + row.name);
            TimeViewRig<View> rig (isExtra);
            auto& view = rig.build();
            auto& control = row.control (view);
            const auto before = rig.allTimeValues();

            if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            {
                // A point 63 % along the slider's range, so 63 on a slider from 0 to 100. The row
                // only proves something if the parameter did not rest there already.
                const auto target = slider->getMinimum() + 0.63 * (slider->getMaximum() - slider->getMinimum());
                // Synchronous notification runs the listeners before setValue() returns, so the
                // parameters can be read without pumping messages.
                slider->setValue (target, juce::sendNotificationSync);
            }
            else if (auto* button = dynamic_cast<juce::Button*> (&control))
                button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
            else
                FAIL() << "not a slider or a button";

            const auto after = rig.allTimeValues();
            const auto& own = rig.id (row.parameter);
            // Both sets are compared, so a control wired to the right parameter of the wrong set
            // fails twice: its own value stays and a foreign one moves. The comparison is exact,
            // since an untouched parameter must not be rewritten even with a rounded value.
            for (const auto& [id, value] : after)
            {
                if (id == own)
                    EXPECT_NE (value, before.at (id)) << id;
                else
                    EXPECT_EQ (value, before.at (id)) << id;
            }
        }
}

// The controls that both views have under the same names; each test adds its view's own rows to
// them.
template <typename View>
std::vector<ControlRow<View>> meterRows()
{
    return { { "reverb duck", [] (View& v) -> juce::Component& { return v.meterSection.reverbDuckKnob; },
               TimeParameter::reverbDuck },
             { "delay duck", [] (View& v) -> juce::Component& { return v.meterSection.delayDuckKnob; },
               TimeParameter::delayDuck },
             { "bypass", [] (View& v) -> juce::Component& { return v.bypassButton; }, TimeParameter::bypass } };
}
} // namespace

TEST (TimeViews, SimpleViewControlsMoveTheirOwnSetsParameter)
{
    using V = SimpleTab_4;
    auto rows = meterRows<V>();
    rows.push_back ({ "REVERB", [] (V& v) -> juce::Component& { return v.reverbKnob; }, TimeParameter::reverbMix });
    rows.push_back ({ "DELAY", [] (V& v) -> juce::Component& { return v.delayKnob; }, TimeParameter::delayLevel });
    rows.push_back ({ "Rate", [] (V& v) -> juce::Component& { return v.rateKnob; }, TimeParameter::delaySync });
    expectEachControlMovesOnlyItsParameter (rows);
}

TEST (TimeViews, AdvancedViewControlsMoveTheirOwnSetsParameter)
{
    using V = AdvancedTab_4;
    auto rows = meterRows<V>();
    const std::vector<ControlRow<V>> own {
        { "Reverb", [] (V& v) -> juce::Component& { return v.reverbSlider; }, TimeParameter::reverbMix },
        { "Decay", [] (V& v) -> juce::Component& { return v.decayKnob; }, TimeParameter::decay },
        { "Room Size", [] (V& v) -> juce::Component& { return v.roomSizeKnob; }, TimeParameter::roomSize },
        { "Damping", [] (V& v) -> juce::Component& { return v.dampingKnob; }, TimeParameter::damping },
        { "Diffussion", [] (V& v) -> juce::Component& { return v.diffusionKnob; }, TimeParameter::diffusion },
        { "Delay", [] (V& v) -> juce::Component& { return v.delaySlider; }, TimeParameter::delayLevel },
        { "Width", [] (V& v) -> juce::Component& { return v.widthKnob; }, TimeParameter::delayWidth },
        { "Feedback", [] (V& v) -> juce::Component& { return v.feedbackKnob; }, TimeParameter::delayFeedback },
        { "Rate", [] (V& v) -> juce::Component& { return v.rateKnob; }, TimeParameter::delaySync },
        { "Ping-Pong", [] (V& v) -> juce::Component& { return v.pingPongButton; }, TimeParameter::delayPingPong },
    };
    rows.insert (rows.end(), own.begin(), own.end());
    expectEachControlMovesOnlyItsParameter (rows);
}

//==============================================================================
namespace
{
// A start type, the arrow to click and the values expected afterwards. decayPercent is the plain
// value in the main set, but the position within the range in the extra set.
struct TypeStep
{
    const char* name;
    bool extraSet;
    int startType;
    bool right;
    int expectedType;
    float roomSize, decayPercent, damping, diffusion;
};

// The extra set names seven types on the same rows.
const TypeStep typeSteps[] = {
    { "Room to Hall", false, 0, true, 1, 50.0f, 50.0f, 5000.0f, 80.0f },
    { "Concert Hall wraps to Room", false, 8, true, 0, 0.0f, 40.0f, 8000.0f, 60.0f },
    { "Room back to Concert Hall", false, 0, false, 8, 44.0f, 50.0f, 8000.0f, 80.0f },
    { "Church back to Cathedral", false, 7, false, 6, 50.0f, 50.0f, 9000.0f, 85.0f },
    { "Room to Hall", true, 0, true, 1, 50.0f, 50.0f, 5000.0f, 80.0f },
    { "Huge wraps to Room", true, 6, true, 0, 0.0f, 40.0f, 8000.0f, 60.0f },
    { "Room back to Huge", true, 0, false, 6, 50.0f, 50.0f, 9000.0f, 85.0f },
    { "Medium to Large", true, 4, true, 5, 25.0f, 50.0f, 5000.0f, 50.0f },
};

// The index wraps at either end of the set's own list: the main set runs from 0 to 8, so right
// from 8 gives 0, and the extra set from 0 to 6, so left from 0 gives 6.
template <typename View>
void expectArrowsApplyTheTypeRow()
{
    for (const auto& step : typeSteps)
    {
        SCOPED_TRACE (juce::String (step.extraSet ? "extra set: " : "main set: ") + step.name);
        TimeViewRig<View> rig (step.extraSet);
        auto& h = rig.harness;
        // Set before build(), so the carousel starts on this type and the click moves one step
        // from it.
        h.setParameter (rig.id (TimeParameter::reverbType), (float) step.startType);
        // 77, 2222 and 11 occur in no expected row, so a setting the arrow failed to write shows
        // up as a mismatch.
        h.setParameter (rig.id (TimeParameter::roomSize), 77.0f);
        h.setParameter (rig.id (TimeParameter::damping), 2222.0f);
        h.setParameter (rig.id (TimeParameter::diffusion), 11.0f);
        const auto otherSet = rig.isExtra ? mainTimeIds : extraTimeIds;
        const auto otherRoom = h.getParameter (otherSet[TimeParameter::roomSize]);
        auto& view = rig.build();

        (step.right ? view.carousel.rightArrowButton : view.carousel.leftArrowButton).triggerClick();
        // triggerClick() only posts the click; without running the message loop nothing would have
        // changed yet.
        rig.pumpMessages();

        EXPECT_EQ ((int) h.getParameter (rig.id (TimeParameter::reverbType)), step.expectedType);
        EXPECT_NEAR (h.getParameter (rig.id (TimeParameter::roomSize)), step.roomSize, 1e-3f);
        EXPECT_NEAR (h.getParameter (rig.id (TimeParameter::damping)), step.damping, 0.5f);
        EXPECT_NEAR (h.getParameter (rig.id (TimeParameter::diffusion)), step.diffusion, 1e-3f);
        // The extra set's decay is in seconds: the percent is its normalised position (snapped
        // to the range's 0.1 s steps).
        if (rig.isExtra)
            EXPECT_NEAR (rig.normalised (TimeParameter::decay), step.decayPercent / 100.0f, 2e-3f);
        else
            EXPECT_NEAR (h.getParameter (rig.id (TimeParameter::decay)), step.decayPercent, 1e-3f);
        // An arrow in one set must leave the other set's room size alone.
        EXPECT_EQ (h.getParameter (otherSet[TimeParameter::roomSize]), otherRoom);

        // The host (or a preset) choosing a type leaves the four settings as they are.
        const auto room = h.getParameter (rig.id (TimeParameter::roomSize));
        const auto damping = h.getParameter (rig.id (TimeParameter::damping));
        // Has to differ from the present type, or there would be no change to follow. The rows
        // above all lead to 2; the 3 covers a row that ends on type 2.
        const auto hostType = step.expectedType == 2 ? 3 : 2;
        h.setParameter (rig.id (TimeParameter::reverbType), (float) hostType);
        rig.pumpMessages();
        // Shows that the host's change has reached the view. Without this, unchanged settings
        // could merely mean that the message had not arrived yet.
        EXPECT_EQ (view.carousel.getCurrentIndex(), hostType);
        EXPECT_EQ (h.getParameter (rig.id (TimeParameter::roomSize)), room);
        EXPECT_EQ (h.getParameter (rig.id (TimeParameter::damping)), damping);
    }
}
} // namespace

TEST (TimeViews, SimpleViewArrowsApplyTheReverbTypeRowAndHostChangesDoNot)
{
    expectArrowsApplyTheTypeRow<SimpleTab_4>();
}

TEST (TimeViews, AdvancedViewArrowsApplyTheReverbTypeRowAndHostChangesDoNot)
{
    expectArrowsApplyTheTypeRow<AdvancedTab_4>();
}

//==============================================================================
TEST (TimeViews, RateFollowsDelaySyncSetFromAWorkerThread)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        TimeViewRig<SimpleTab_4> rig (isExtra);
        auto& view = rig.build();
        // The same view is used for the three values, going up and then back to 0, so a knob that
        // kept an earlier value is noticed.
        for (const auto index : { 2, 9, 0 })
        {
            auto* sync = rig.harness.processor.apvts.getParameter (rig.id (TimeParameter::delaySync));
            // setValueNotifyingHost() expects a normalised value, hence the conversion from the
            // index. The lambda copies the pointer and the index.
            std::thread automation ([sync, index]
                                    { sync->setValueNotifyingHost (sync->convertTo0to1 ((float) index)); });
            // Joining first means the parameter already has its new value; what remains for the
            // message loop is the update of the knob.
            automation.join();
            rig.pumpMessages (100);
            // Automation is never overwritten by the knob's older value.
            EXPECT_EQ ((int) rig.harness.getParameter (rig.id (TimeParameter::delaySync)), index);
            EXPECT_EQ (view.rateKnob.getValue(), (double) index);
        }
        // The knob works in whole choice indices, which is why its value can be compared with the
        // index exactly.
        EXPECT_EQ (view.rateKnob.getMinimum(), 0.0);
        EXPECT_EQ (view.rateKnob.getInterval(), 1.0);
    }
}

//==============================================================================
TEST (TimeViews, DelayStereoControlsFollowPingPongBypassAndTheOutput)
{
    // The flags are the enabled states expected after act has run, on top of whatever the earlier
    // steps left behind.
    struct Step
    {
        const char* name;
        std::function<void (TimeViewRig<AdvancedTab_4>&, AdvancedTab_4&)> act;
        bool stereoPingPong, stereoWidth; // expected on a stereo output; a mono output disables both
    };
    // Returns an action that is run later, after hostSets has returned, so the parameter and the
    // value are captured by copy.
    const auto hostSets = [] (TimeParameter p, float v)
    { return [p, v] (TimeViewRig<AdvancedTab_4>& r, AdvancedTab_4&) { r.harness.setParameter (r.id (p), v); }; };
    const auto click = [] (bool pingPong)
    {
        return [pingPong] (TimeViewRig<AdvancedTab_4>&, AdvancedTab_4& v)
        {
            // The cast gives both branches the common type juce::Button&; the two members need not
            // be of the same class.
            auto& b = pingPong ? static_cast<juce::Button&> (v.pingPongButton) : v.bypassButton;
            // Flips the present state, so what a click does depends on the steps before it.
            b.setToggleState (! b.getToggleState(), juce::sendNotificationSync);
        };
    };
    // The order matters. Ping-Pong is usable unless the section is bypassed, and Width also needs
    // Ping-Pong to be on. So "bypass clicked off" brings Width back, because Ping-Pong is still
    // on, while "bypass off by the host" does not, because the host had turned Ping-Pong off two
    // steps earlier.
    const std::vector<Step> steps {
        { "built with Ping-Pong off", [] (auto&, auto&) {}, true, false },
        { "Ping-Pong clicked on", click (true), true, true },
        { "bypass clicked on", click (false), false, false },
        { "bypass clicked off", click (false), true, true },
        { "Ping-Pong off by the host", hostSets (TimeParameter::delayPingPong, 0.0f), true, false },
        { "bypass on by the host", hostSets (TimeParameter::bypass, 1.0f), false, false },
        { "bypass off by the host", hostSets (TimeParameter::bypass, 0.0f), true, false },
        { "Ping-Pong clicked on again", click (true), true, true },
    };
    for (const auto outputs : { 2, 1 })
        for (const auto isExtra : { false, true })
        {
            SCOPED_TRACE (juce::String (outputs) + " output channels, " + (isExtra ? "extra set" : "main set"));
            // A new rig for each output count and set, so each run of the steps begins with
            // Ping-Pong and bypass at their defaults.
            TimeViewRig<AdvancedTab_4> rig (isExtra, outputs);
            auto& view = rig.build();
            for (const auto& step : steps)
            {
                SCOPED_TRACE (step.name);
                step.act (rig, view);
                // With one output channel the expectation is false at each step, whatever the
                // step's flags say.
                EXPECT_EQ (view.pingPongButton.isEnabled(), outputs == 2 && step.stereoPingPong);
                EXPECT_EQ (view.widthKnob.isEnabled(), outputs == 2 && step.stereoWidth);
                // The bypass button has to stay enabled in each state, or a bypassed section could
                // not be switched on again from the view.
                EXPECT_TRUE (view.bypassButton.isEnabled());
                // The duck knobs stay usable while the section is bypassed.
                EXPECT_TRUE (view.meterSection.reverbDuckKnob.isEnabled());
            }
        }
}

TEST (TimeViews, SimpleViewBypassLeavesTheDuckKnobsUsable)
{
    TimeViewRig<SimpleTab_4> rig (false);
    // Set before the view is built, so the controls must take their disabled state from the
    // parameter's current value and not just from a later change.
    rig.harness.setParameter (mainTimeIds.bypass, 1.0f);
    auto& view = rig.build();
    EXPECT_FALSE (view.reverbKnob.isEnabled());
    EXPECT_FALSE (view.rateKnob.isEnabled());
    EXPECT_FALSE (view.carousel.rightArrowButton.isEnabled());
    EXPECT_TRUE (view.meterSection.delayDuckKnob.isEnabled());
    EXPECT_TRUE (view.meterSection.reverbDuckKnob.isEnabled());
}

TEST (TimeViews, EveryReverbTypeOfBothSetsHasItsOwnPicture)
{
    ProcessorHarness harness;
    for (const auto* ids : { &mainTimeIds, &extraTimeIds })
    {
        // The list of names comes from the parameter itself, so a type added there without a
        // picture fails here. The assertion guards the uses of type below.
        auto* type = dynamic_cast<juce::AudioParameterChoice*> (harness.processor.apvts.getParameter (ids->reverbType));
        ASSERT_NE (type, nullptr);
        const auto pictures = TimeViewPictures::reverbTypes (type->choices);
        // The loop uses one index for both lists, so it must not start unless their sizes agree.
        ASSERT_EQ ((int) pictures.size(), type->choices.size());
        for (size_t i = 0; i < pictures.size(); ++i)
        {
            SCOPED_TRACE (type->choices[(int) i]);
            ASSERT_TRUE (pictures[i].isValid());
            // Each pair is compared once, against the earlier pictures; nine types make 36 pairs.
            for (size_t j = 0; j < i; ++j)
            {
                auto differing = 0;
                // Looks at one pixel in nine, every third in both directions, and asks for at
                // least 21 that differ, so a few stray pixels do not count as another picture.
                // Positions beyond the edge of a smaller second picture read as transparent.
                for (int y = 0; y < pictures[i].getHeight(); y += 3)
                    for (int x = 0; x < pictures[i].getWidth(); x += 3)
                        differing += pictures[i].getPixelAt (x, y) != pictures[j].getPixelAt (x, y) ? 1 : 0;
                EXPECT_GT (differing, 20) << "looks like " << type->choices[(int) j];
            }
        }
    }
    // An unknown name still yields an entry, holding an invalid image, so the result keeps its
    // one-to-one match with the names.
    EXPECT_FALSE (TimeViewPictures::reverbTypes ({ "No Such Space" })[0].isValid());
}
