/*
 * Drives the distortion's simple and advanced views against the processor a harness holds, and
 * checks that controls, parameters and pictures agree for both parameter sets. A rig owns the
 * processor, the context made for one set and the view built on that context; tests move a control
 * or a parameter, then read the other side back. Snapshots of both sets' values show whether a
 * move stayed inside its own set. A linked output and a carousel click take effect later, so tests
 * service the processor's requests or run the message loop before they read the result.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/kit/SliderValueText.h"
#include "gui/views/distortion/AdvancedTab_3.h"
#include "gui/views/distortion/DistortionModelCards.h"
#include "gui/views/distortion/SimpleTab_3.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

// The distortion's simple and advanced views on the main and the extra set.
namespace
{
const DistortionIds& idsOf (bool isExtra)
{
    return isExtra ? extraDistortionIds : mainDistortionIds;
}

template <typename View>
struct ViewRig
{
    explicit ViewRig (bool isExtra)
        : context (MainViewContexts::makeDistortion (harness.processor, isExtra))
    {
        view = std::make_unique<View> (*context);
        // The bounds checked further down are pixel positions in a view of exactly this size.
        view->setSize (190, 563);
        view->setDarkMode (true);
    }

    // Members are built top to bottom and destroyed in reverse: the context needs the processor
    // and the view is built on the context. Reordering them would hand the context a processor
    // that does not exist yet.
    ProcessorHarness harness;
    std::unique_ptr<DistortionViewContext> context;
    std::unique_ptr<View> view;
};

// Every distortion parameter of both sets, in its own units.
std::map<juce::String, float> distortionValues (ProcessorHarness& harness)
{
    std::map<juce::String, float> values;
    for (const auto* ids : { &mainDistortionIds, &extraDistortionIds })
        for (const auto parameter : allDistortionParameters)
            values[(*ids)[parameter]] = harness.getParameter ((*ids)[parameter]);
    return values;
}

// Moving a control changes its own parameter to the expected value and nothing else (its twin
// of the other set included).
void expectOnlyParameterMoves (ProcessorHarness& harness, const juce::String& id, float expected,
                               const std::function<void()>& move)
{
    // A linked output that still follows an earlier drive move is not this control's doing.
    harness.processor.serviceAsyncRequests();
    // Nothing is serviced here after the move, so an output that is about to follow the drive
    // still holds its old value in the second snapshot.
    const auto before = distortionValues (harness);
    move();
    const auto after = distortionValues (harness);
    for (const auto& [name, value] : before)
    {
        SCOPED_TRACE (name);
        // An ID that matches no entry does not slip through: the parameter that did move then
        // fails as an unexpected change.
        if (name == id)
            EXPECT_NEAR (after.at (name), expected, 1e-3f);
        else
            EXPECT_NEAR (after.at (name), value, 1e-4f);
    }
}

// A click on the carousel's right arrow, which the button delivers asynchronously.
void stepCarousel (SectionView& view)
{
    view.carousel.rightArrowButton.triggerClick();
    // triggerClick only posts the click. Without running the loop the model would still hold its
    // old value when the caller reads it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

struct KnobRow
{
    juce::Slider AdvancedTab_3::*knob;
    DistortionParameter parameter;
    float value;
};

// Each value differs from the default (1 for mix, 0 for the others), or a check could pass without
// the knob writing anything. With the link on, drive at 12 leaves a request that takes output to
// -12; the next check services it first and then sees output go from -12 to -7.
const KnobRow advancedKnobs[] = {
    { &AdvancedTab_3::drive, DistortionParameter::drive, 12.0f },
    { &AdvancedTab_3::output, DistortionParameter::output, -7.0f },
    { &AdvancedTab_3::bias, DistortionParameter::bias, 0.4f },
    { &AdvancedTab_3::tone, DistortionParameter::tone, 1.5f },
    { &AdvancedTab_3::mix, DistortionParameter::mix, 0.25f },
};
} // namespace

TEST (DistortionViews, EachAdvancedControlMovesOnlyItsOwnParameter)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        ViewRig<AdvancedTab_3> rig (isExtra);
        auto& view = *rig.view;
        const auto& ids = idsOf (isExtra);
        for (const auto& row : advancedKnobs)
        {
            auto& knob = view.*row.knob;
            SCOPED_TRACE (knob.getName());
            expectOnlyParameterMoves (rig.harness, ids[row.parameter], row.value,
                                      [&] { knob.setValue (row.value, juce::sendNotificationSync); });
        }
        expectOnlyParameterMoves (rig.harness, ids.link, 0.0f,
                                  [&] { view.link.setToggleState (false, juce::sendNotificationSync); });
        expectOnlyParameterMoves (rig.harness, ids.model, 1.0f, [&] { stepCarousel (view); });
        // Bypass goes last: it greys the carousel's arrow, and JUCE drops a triggered click on a
        // disabled button, so a carousel step after it would change nothing.
        expectOnlyParameterMoves (rig.harness, ids.bypass, 1.0f,
                                  [&] { view.bypassButton.setToggleState (true, juce::sendNotificationSync); });
    }
}

TEST (DistortionViews, TheSimpleViewsDriveAndCarouselMoveOnlyTheirSet)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        ViewRig<SimpleTab_3> rig (isExtra);
        auto& view = *rig.view;
        const auto& ids = idsOf (isExtra);
        EXPECT_EQ (view.drive.getName(), "DRIVE");
        EXPECT_EQ (view.drive.getBounds(), juce::Rectangle<int> (29, 257, 132, 132));
        expectOnlyParameterMoves (rig.harness, ids.drive, 12.0f,
                                  [&] { view.drive.setValue (12.0, juce::sendNotificationSync); });
        // Held, the knob reads its share of the range.
        EXPECT_EQ (
            SliderValueText::percentOfRange (view.drive.getValue(), view.drive.getMinimum(), view.drive.getMaximum()),
            "50%");
        expectOnlyParameterMoves (rig.harness, ids.model, 1.0f, [&] { stepCarousel (view); });
    }
}

TEST (DistortionViews, BypassGreysEveryControlButTheSwitch)
{
    // The rigs cover both directions: the advanced view is bypassed through its parameter, the
    // simple one through its own switch.
    ViewRig<AdvancedTab_3> advanced (false);
    ViewRig<SimpleTab_3> simple (true);
    const auto expectEnabled = [] (std::initializer_list<juce::Component*> controls, SectionView& view, bool enabled)
    {
        for (auto* control : controls)
            EXPECT_EQ (control->isEnabled(), enabled) << control->getName();
        EXPECT_EQ (view.resetButton.isEnabled(), enabled);
        EXPECT_EQ (view.carousel.isEnabled(), enabled);
        EXPECT_EQ (view.carousel.rightArrowButton.isEnabled(), enabled);
        // The switch has to stay usable, or a bypassed view would offer no way back.
        EXPECT_TRUE (view.bypassButton.isEnabled());
    };
    auto& a = *advanced.view;
    auto& s = *simple.view;
    // Bypass starts off, so the first round greys, the second has to bring the controls back and
    // the third greys them again.
    for (const auto bypassed : { true, false, true })
    {
        SCOPED_TRACE (bypassed);
        advanced.harness.setParameter (mainDistortionIds.bypass, bypassed ? 1.0f : 0.0f);
        expectEnabled ({ &a.drive, &a.output, &a.bias, &a.tone, &a.mix, &a.link }, a, ! bypassed);
        s.bypassButton.setToggleState (bypassed, juce::sendNotificationSync);
        expectEnabled ({ &s.drive }, s, ! bypassed);
        EXPECT_FLOAT_EQ (simple.harness.getParameter (extraDistortionIds.bypass), bypassed ? 1.0f : 0.0f);
    }
}

TEST (DistortionViews, LinkedOutputFollowsTheDriveKnobAndPaintWritesNothing)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        ViewRig<AdvancedTab_3> rig (isExtra);
        auto& view = *rig.view;
        const auto& ids = idsOf (isExtra);
        // Two drives in a row show that output keeps following: 6 gives -6, then 12 gives -12.
        for (const auto drive : { 6.0f, 12.0f })
        {
            view.drive.setValue (drive, juce::sendNotificationSync);
            // The follow is one of the processor's queued requests, so parameter and knob are read
            // only after this call.
            rig.harness.processor.serviceAsyncRequests();
            EXPECT_NEAR (rig.harness.getParameter (ids.output), -drive, 1e-3f);
            EXPECT_NEAR (view.output.getValue(), -drive, 1e-3f);
        }

        // The user's own output while linked stays until the drive or the link moves again.
        view.output.setValue (-3.0, juce::sendNotificationSync);
        juce::Image image (juce::Image::ARGB, 190, 563, true);
        juce::Graphics g (image);
        // Had painting raised a new follow request, the servicing below would turn the user's -3
        // back into -12.
        view.paintEntireComponent (g, false);
        rig.harness.processor.serviceAsyncRequests();
        EXPECT_NEAR (rig.harness.getParameter (ids.output), -3.0f, 1e-3f);

        // Link off: DRIVE leaves OUTPUT alone.
        view.link.setToggleState (false, juce::sendNotificationSync);
        view.drive.setValue (20.0, juce::sendNotificationSync);
        // Without this call an unwanted follow would still be waiting and the check would prove
        // nothing; a linked output would now stand at -20.
        rig.harness.processor.serviceAsyncRequests();
        EXPECT_NEAR (rig.harness.getParameter (ids.output), -3.0f, 1e-3f);
    }
}

TEST (DistortionViews, BiasAndMixReadZeroToHundredPercentAndToneDecibels)
{
    ViewRig<AdvancedTab_3> rig (false);
    auto& view = *rig.view;
    struct Case
    {
        juce::Slider AdvancedTab_3::*knob;
        FigmaSliderWhiteSmallLAF AdvancedTab_3::*look;
        double value;
        const char* text;
    };
    // Fractions are cut, not rounded: mix at 0.257 is 25.7 percent and reads 25%, and tone at -1.5
    // reads -1dB, cut toward zero.
    for (const auto& c : { Case { &AdvancedTab_3::bias, &AdvancedTab_3::biasLook, 0.0, "0%" },
                           Case { &AdvancedTab_3::bias, &AdvancedTab_3::biasLook, 0.5, "50%" },
                           Case { &AdvancedTab_3::mix, &AdvancedTab_3::mixLook, 1.0, "100%" },
                           Case { &AdvancedTab_3::mix, &AdvancedTab_3::mixLook, 0.257, "25%" },
                           Case { &AdvancedTab_3::tone, &AdvancedTab_3::toneLook, -1.5, "-1dB" } })
    {
        auto& knob = view.*c.knob;
        auto& look = view.*c.look;
        SCOPED_TRACE (knob.getName());
        EXPECT_EQ (&knob.getLookAndFeel(), &look);
        knob.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (SliderValueText::mappedValue (knob.getValue(), knob.getMinimum(), knob.getMaximum(),
                                                 look.displayMinimum, look.displayMaximum, look.valueSuffix),
                   c.text);
    }
}

TEST (DistortionViews, ResetYesReturnsItsOwnSetToDefaultsAndNoChangesNothing)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        ViewRig<AdvancedTab_3> rig (isExtra);
        auto& harness = rig.harness;
        // Both sets leave their defaults, so a reset that reached the wrong one would show.
        for (const auto* ids : { &mainDistortionIds, &extraDistortionIds })
        {
            // Link goes off first; left on, the drive of 9 would later pull output to -9 and wipe
            // out the 4 set below.
            harness.setParameter (ids->link, 0.0f);
            harness.setParameter (ids->drive, 9.0f);
            harness.setParameter (ids->output, 4.0f);
            harness.setParameter (ids->tone, 1.0f);
            harness.setParameter (ids->mix, 0.5f);
            harness.setParameter (ids->bias, 0.3f);
            harness.setParameter (ids->model, 3.0f);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        const auto before = distortionValues (harness);

        // Answer 0 is No and 1 is Yes, handed straight to the view so that no alert window is
        // needed.
        rig.view->resetAnswered (0, rig.context->resetList());
        EXPECT_EQ (distortionValues (harness), before);

        rig.view->resetAnswered (1, rig.context->resetList());
        // Reset turns the link back on, so a follow may be waiting; with drive at 0 it has to
        // leave output at 0 too.
        harness.processor.serviceAsyncRequests();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        const auto& own = idsOf (isExtra);
        const auto& twin = idsOf (! isExtra);
        const std::map<DistortionParameter, float> defaults {
            { DistortionParameter::model, 0.0f }, { DistortionParameter::bypass, 0.0f },
            { DistortionParameter::link, 1.0f },  { DistortionParameter::drive, 0.0f },
            { DistortionParameter::tone, 0.0f },  { DistortionParameter::output, 0.0f },
            { DistortionParameter::mix, 1.0f },   { DistortionParameter::bias, 0.0f },
        };
        for (const auto& [parameter, value] : defaults)
        {
            SCOPED_TRACE (own[parameter]);
            EXPECT_NEAR (harness.getParameter (own[parameter]), value, 1e-4f);
            EXPECT_NEAR (harness.getParameter (twin[parameter]), before.at (twin[parameter]), 1e-4f);
        }
        EXPECT_EQ (rig.view->carousel.getCurrentIndex(), 0);
    }
}

TEST (DistortionViews, LinkAndBracketsSitBetweenDriveAndOutputInBothThemes)
{
    ViewRig<AdvancedTab_3> rig (false);
    auto& view = *rig.view;
    // The link's box runs from x 88 to 102, centred in the 190 wide view, and starts at y 297,
    // four pixels below the knobs, which end at 180 + 113 = 293.
    EXPECT_EQ (view.drive.getBounds(), juce::Rectangle<int> (11, 180, 80, 113));
    EXPECT_EQ (view.output.getBounds(), juce::Rectangle<int> (97, 180, 80, 113));
    EXPECT_EQ (view.link.getBounds(), juce::Rectangle<int> (88, 297, 14, 14));
    // Asserted rather than expected, because the pointers are followed below.
    ASSERT_NE (view.leftBracket, nullptr);
    ASSERT_NE (view.rightBracket, nullptr);
    // The drawings' strokes fill their places, give or take a pixel.
    EXPECT_TRUE (juce::Rectangle<int> (55, 294, 28, 12).contains (view.leftBracket->getBoundsInParent()));
    EXPECT_TRUE (juce::Rectangle<int> (104, 294, 28, 12).contains (view.rightBracket->getBoundsInParent()));
    for (const auto dark : { false, true })
    {
        // The rig starts dark, so light comes first to make both rounds a real change that the
        // view must pass on to its looks.
        view.setDarkMode (dark);
        EXPECT_EQ (view.biasLook.darkMode, dark);
        EXPECT_EQ (view.mixLook.darkMode, dark);
        EXPECT_EQ (view.toneLook.darkMode, dark);
    }
}

TEST (DistortionViews, FrameAsksAboutTheDistortionAndShowsOneCardPerModel)
{
    ViewRig<SimpleTab_3> rig (false);
    const auto setup = DistortionModelCards::setup (*rig.context);
    EXPECT_EQ (setup.resetMessage,
               "Are you sure you want to reset all\nDistortion parameters to their default values?");
    EXPECT_EQ (setup.bypassId, mainDistortionIds.bypass);
    EXPECT_EQ (setup.choiceId, mainDistortionIds.model);
    auto* model =
        dynamic_cast<juce::AudioParameterChoice*> (rig.harness.processor.apvts.getParameter (mainDistortionIds.model));
    ASSERT_NE (model, nullptr);
    // One picture for each choice keeps the carousel's index and the model's value in step.
    ASSERT_EQ ((int) setup.pictures.size(), model->choices.size());
    for (const auto& card : setup.pictures)
    {
        EXPECT_EQ (card.getWidth(), 201);
        EXPECT_EQ (card.getHeight(), 135);
    }
    EXPECT_EQ (rig.view->carousel.activeDotColour, juce::Colour (0xFF88C565));
}
