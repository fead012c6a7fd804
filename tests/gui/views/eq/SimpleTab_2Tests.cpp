/*
 * Drives the EQ simple view against a processor and checks both directions: a control moved in the
 * view changes its parameter, and a parameter set on the processor shows up in the view. The tests
 * that tell the main from the extra set run once for each and also check that the other set keeps
 * its values. ViewRig ties processor, context and view together; a test sets parameters before
 * build() when the view has to open on them, and afterwards when an open view has to follow.
 * Clicks posted as messages take effect only once the message loop has run. The low-cut slider is
 * also tested alone, and one test paints while a second thread processes audio.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/eq/SimpleTab_2.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

// The EQ simple view on the main and the extra set of a prepared processor.
namespace
{
struct ViewRig
{
    // The context is made from the processor before prepare() runs. With prepared set to false the
    // processor stays unprepared for the whole test.
    explicit ViewRig (bool isExtra, bool prepared = true) : context (MainViewContexts::makeEq (harness.processor, isExtra))
    {
        if (prepared)
            harness.prepare();
    }

    // Kept apart from the constructor so that a test can change parameters first and have the view
    // open on them. A second call replaces the view, which ends the life of the one returned
    // before. The fixed size matters: the curve tests count on the layout it gives.
    SimpleTab_2& build()
    {
        view = std::make_unique<SimpleTab_2> (*context);
        view->setDarkMode (true);
        view->setSize (190, 563);
        return *view;
    }

    // A snapshot of the normalised values, 0 to 1, keyed by parameter ID. Parameters that are not
    // ranged are skipped, so a change in one of those would go unnoticed.
    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;
        for (auto* parameter : harness.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // The order of these three is needed: members are built top down and destroyed bottom up. The
    // context is made from the processor, and the view holds on to the context, so the view has to
    // go first and the processor last.
    ProcessorHarness harness;
    std::unique_ptr<EqViewContext> context;
    std::unique_ptr<SimpleTab_2> view;
};

// Lets the message loop run for 20 ms, enough for posted work such as a triggered click to be
// carried out.
void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Position, modifiers and click count are the same for whatever component is passed; the component
// itself is what a handler can tell two such events apart by.
juce::MouseEvent eventOn (juce::Component& component)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             {},
             {},
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             juce::Time::getCurrentTime(),
             {},
             juce::Time::getCurrentTime(),
             1,
             false };
}

bool isEqId (const juce::String& id, const EqIds& ids)
{
    for (const auto parameter : allEqParameters)
        if (ids[parameter] == id)
            return true;
    return false;
}
} // namespace

TEST (SimpleTab2, EachControlMovesOnlyItsOwnSetsParameter)
{
    struct Row
    {
        const char* control;
        EqParameter parameter;
        std::function<void (SimpleTab_2&)> move;
        // The master and style macros also write band values of their own set.
        bool writesBands;
    };
    // Each move has to leave the parameter's starting value, or the check for a change fails. The
    // low-cut slider, for one, starts at its default of 80 and goes to 250.
    const Row rows[] = {
        { "MASTER knob", EqParameter::master, [] (SimpleTab_2& v) { v.masterKnob.setValue (60.0, juce::sendNotificationSync); }, true },
        { "low-cut slider", EqParameter::lowCutFreq,
          [] (SimpleTab_2& v) { v.lowCutSlider.slider.setValue (250.0, juce::sendNotificationSync); }, false },
        { "carousel arrow", EqParameter::style,
          [] (SimpleTab_2& v) { v.carousel.rightArrowButton.triggerClick(); }, true },
        { "bypass switch", EqParameter::bypass,
          [] (SimpleTab_2& v) { v.bypassButton.setToggleState (true, juce::sendNotificationSync); }, false },
    };

    // Each combination gets a new rig, so every row starts from the same defaults and no earlier
    // move can hide or fake a change.
    for (const auto isExtra : { false, true })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (isExtra ? "extra " : "main ") + row.control);
            ViewRig rig (isExtra);
            auto& view = rig.build();
            const auto& own = isExtra ? extraEqIds : mainEqIds;
            const auto& twin = isExtra ? mainEqIds : extraEqIds;
            // Taken after the view is built, so anything written while it opens is not counted as
            // the control's doing.
            const auto before = rig.parameterValues();

            row.move (view);
            // triggerClick() only posts the click, so without this the carousel row would compare
            // two equal snapshots. The other rows notify synchronously.
            runMessages();

            const auto after = rig.parameterValues();
            EXPECT_NE (after.at (own[row.parameter]), before.at (own[row.parameter]));
            for (const auto& [id, value] : after)
            {
                if (id == own[row.parameter])
                    continue;
                // The allowance for macros covers their own set alone. Values of the other set,
                // and parameters outside the EQ, have to stay exactly equal for every row.
                const auto mayChange = row.writesBands && isEqId (id, own);
                if (! mayChange)
                {
                    EXPECT_EQ (value, before.at (id)) << id << (isEqId (id, twin) ? " (the other set)" : "");
                }
            }
        }
}

TEST (SimpleTab2, HostChangesReachTheInnerLowCutSlider)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        ViewRig rig (isExtra);
        auto& view = rig.build();
        rig.harness.setParameter (isExtra ? "extraEqLowCutFreq" : "lowCutFreq", 310.0f);
        // The other set is changed last and to a different value: a slider that listened to both
        // sets would end at 500 and not at 310.
        rig.harness.setParameter (isExtra ? "lowCutFreq" : "extraEqLowCutFreq", 500.0f);
        EXPECT_NEAR (view.lowCutSlider.slider.getValue(), 310.0, 0.01);
    }
}

TEST (SimpleTab2, OpenedBypassedEveryControlButTheSwitchIsDisabled)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        ViewRig rig (isExtra);
        // Set before build(), so the disabled state has to come from what the view reads on
        // opening, not from a later change.
        rig.harness.setParameter (rig.context->ids()[EqParameter::bypass], 1.0f);
        auto& view = rig.build();

        for (auto* control : std::initializer_list<juce::Component*> { &view.masterKnob, &view.lowCutSlider,
                                                                       &view.lowCutSlider.slider, &view.resetButton,
                                                                       &view.carousel })
            EXPECT_FALSE (control->isEnabled()) << control->getName();
        // The switch has to stay usable, since it is the way out of bypass within the view.
        EXPECT_TRUE (view.bypassButton.isEnabled());

        view.bypassButton.setToggleState (false, juce::sendNotificationSync);
        EXPECT_TRUE (view.masterKnob.isEnabled());
        EXPECT_TRUE (view.lowCutSlider.slider.isEnabled());
        EXPECT_TRUE (view.carousel.isEnabled());
    }
}

TEST (SimpleTab2, ResetSetsOnlyItsOwnSetToDefaults)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        ViewRig rig (isExtra);
        auto& view = rig.build();
        const auto& own = isExtra ? extraEqIds : mainEqIds;
        const auto& twin = isExtra ? mainEqIds : extraEqIds;
        // Both sets start away from the default of 80, so a reset that did nothing and a reset
        // that hit both sets each fail one of the checks below.
        for (const auto* ids : { &own, &twin })
            rig.harness.setParameter ((*ids)[EqParameter::lowCutFreq], 400.0f);

        // The answer is handed straight to the view as 1, with the list for this context's set, so
        // the test does not have to wait for a user.
        view.resetAnswered (1, rig.context->resetList());
        EXPECT_NEAR (rig.harness.getParameter (own[EqParameter::lowCutFreq]), 80.0f, 0.01f);
        EXPECT_NEAR (rig.harness.getParameter (twin[EqParameter::lowCutFreq]), 400.0f, 0.01f);
        EXPECT_NEAR (view.lowCutSlider.slider.getValue(), 80.0, 0.01);
    }
}

TEST (SimpleTab2, CurveFollowsItsSetsSettings)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        ViewRig rig (isExtra);
        rig.harness.isolateSection (1, isExtra);
        auto& view = rig.build();
        auto& curve = view.responseCurve;
        // The limits below are in pixels, so they mean something only while the curve area has
        // this size.
        ASSERT_EQ (curve.getBounds(), juce::Rectangle<int> (15, 171, 159, 105));
        curve.refreshResponseCurve();
        const auto flatTop = curve.curve().getBounds().getY();

        // The other set's boost leaves this curve alone; its own lifts it.
        rig.harness.setParameter (isExtra ? "lowPeakGain" : "extraEqLowPeakGain", 18.0f);
        rig.harness.settle();
        curve.refreshResponseCurve();
        EXPECT_NEAR (curve.curve().getBounds().getY(), flatTop, 0.01f);

        rig.harness.setParameter (isExtra ? "extraEqLowPeakGain" : "lowPeakGain", 18.0f);
        rig.harness.settle();
        EXPECT_TRUE (curve.refreshResponseCurve());
        // Y grows downwards, so a boost makes the top of the curve smaller. Ten pixels is far
        // beyond the 0.01 allowed for a curve that has not moved.
        EXPECT_LT (curve.curve().getBounds().getY(), flatTop - 10.0f);
    }
}

TEST (SimpleTab2, UnpreparedProcessorDrawsAFlatCurveInBothThemes)
{
    ViewRig rig (false, false);
    auto& view = rig.build();
    for (const auto dark : { true, false })
    {
        view.setDarkMode (dark);
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        EXPECT_NEAR (view.responseCurve.curve().getBounds().getHeight(), 0.0f, 1e-3f);
        // (105 - 19) / 2 gives 43, halfway down the upper 86 pixels. A NaN from the unprepared
        // processor would fail both comparisons.
        EXPECT_NEAR (view.responseCurve.curve().getBounds().getY(), (105.0f - 19.0f) / 2.0f, 1e-3f);
    }
}

TEST (LowCutSlider, CaptionShowsTheTruncatedValueWhileHeld)
{
    LowCutSlider slider ("LOW-CUT");
    slider.slider.setRange (20.0, 600.0, 0.01);
    slider.setBounds (0, 0, 144, 64);
    // The step of 0.01 keeps 79.9 as it is, which lets the caption tell truncation (79) from
    // rounding (80).
    slider.slider.setValue (79.9);
    EXPECT_EQ (slider.captionText(), "LOW-CUT");

    // A press on the caption area is not a press on the slider.
    slider.mouseDown (eventOn (slider));
    EXPECT_EQ (slider.captionText(), "LOW-CUT");

    slider.mouseDown (eventOn (slider.slider));
    EXPECT_EQ (slider.captionText(), "79Hz");
    slider.slider.setValue (600.0);
    // No messages run between setting the value and this check, so the caption cannot depend on
    // the slider's asynchronous notification.
    EXPECT_EQ (slider.captionText(), "600Hz");
    slider.mouseUp (eventOn (slider.slider));
    EXPECT_EQ (slider.captionText(), "LOW-CUT");
}

TEST (LowCutSlider, InnerSliderTakesTheBottom40PixelsInset5)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> inner;
    };
    // The width is the outer one less 10, at least 0, and the height is at most 40. For 144 x 64
    // that gives 134 x 40 at y = 64 - 40 = 24; a height of 30 is used up whole from y = 0; a width
    // of 8 would give -2 and becomes 0.
    for (const auto& c : { Case { 144, 64, { 5, 24, 134, 40 } }, Case { 144, 30, { 5, 0, 134, 30 } },
                           Case { 8, 10, { 5, 0, 0, 10 } } })
    {
        LowCutSlider slider ("LOW-CUT");
        slider.setSize (c.width, c.height);
        EXPECT_EQ (slider.slider.getBounds(), c.inner) << c.width << " x " << c.height;
    }
}

// Host automation and blocks on an audio thread while the view paints its curve: the curve
// reads only published copies and a flag (run under the thread sanitizer).
TEST (SimpleTab2Concurrent, CurvePaintsBesideProcessingAndAutomation)
{
    ViewRig rig (false);
    rig.harness.isolateSection (1, false);
    auto& view = rig.build();
    auto* gain = rig.harness.processor.apvts.getParameter ("lowPeakGain");
    ASSERT_NE (gain, nullptr);

    std::atomic<bool> done { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, rig.harness.blockSize);
        // A new AudioBuffer holds undefined samples, so it is cleared before the first block.
        block.clear();
        for (int i = 0; i < 300; ++i)
        {
            // Every tenth block flips the gain, starting with 12 at i = 0, then -12 at i = 10, so
            // the 300 blocks carry 30 changes. The parameter's listeners are called on this
            // thread, beside the painting.
            if (i % 10 == 0)
                gain->setValueNotifyingHost (gain->convertTo0to1 (i % 20 == 0 ? 12.0f : -12.0f));
            rig.harness.process (block);
        }
        done = true;
    });

    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    int paints = 0;
    // The second condition guarantees one paint even if the audio thread finishes before this loop
    // starts.
    while (! done.load() || paints == 0)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        ++paints;
    }
    // The thread uses locals of this test by reference, so it has to end before they do.
    audio.join();

    const auto bounds = view.responseCurve.curve().getBounds();
    // Which gain the last paint saw depends on timing, so only finite bounds can be asked for.
    EXPECT_TRUE (std::isfinite (bounds.getY()) && std::isfinite (bounds.getBottom()));
}
