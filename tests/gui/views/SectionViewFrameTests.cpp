/*
 * Puts a minimal section view on a real processor and drives what its base class supplies: greying
 * under bypass, undo steps, style arrows, reset and theme. ViewRig makes the processor, then the
 * context that names one EQ set's parameters, and build() makes the view on demand. The tests
 * change parameters, press buttons or call the handlers directly, then look for the effect in the
 * control states, the parameter values, the undo history or the painted pixels.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/SectionView.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// The frame every section view shares, proved on a minimal view of the EQ's main or extra set.
namespace
{
class ProbeView : public SectionView
{
public:
    explicit ProbeView (EqViewContext& c)
        : SectionView (c, { c.ids()[EqParameter::bypass], c.ids()[EqParameter::style], "Reset the probe?", {} })
    {
        masterAttachment = addSlider (master, c.ids()[EqParameter::master]);
        lowCutAttachment = addSlider (lowCut, c.ids()[EqParameter::lowCutFreq]);
        // This id belongs to no parameter, so the button is a plain control that must still be
        // greyed by bypass and have its clicks reported.
        plainAttachment = addButton (plain, "no such parameter");
        setSize (190, 574);
    }

    int clicksSeen = 0;
    juce::Slider master, lowCut;
    juce::TextButton plain { "plain" };

private:
    void viewButtonClicked (juce::Button&) override { ++clicksSeen; }

    // Declared after the controls so that they are destroyed first: a JUCE attachment unregisters
    // from its control in its destructor, so the control must still exist.
    std::unique_ptr<juce::SliderParameterAttachment> masterAttachment, lowCutAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> plainAttachment;
};

struct ViewRig
{
    explicit ViewRig (bool isExtra = false) : context (MainViewContexts::makeEq (harness.processor, isExtra)) {}

    // Kept apart from the constructor so that a test can set parameters before the view exists, as
    // the bypass test does. A second call would replace the view and leave earlier references
    // dangling.
    ProbeView& build()
    {
        view = std::make_unique<ProbeView> (*context);
        view->setDarkMode (true);
        return *view;
    }

    const juce::String& id (EqParameter p) const { return context->ids()[p]; }

    // The order matters: the context is built from the processor and the view from the context,
    // and destruction runs the other way, view first.
    ProcessorHarness harness;
    std::unique_ptr<EqViewContext> context;
    std::unique_ptr<ProbeView> view;
};

// isEnabled() also asks the parents, so an arrow reads as disabled when its carousel is. The
// bypass button must stay enabled in both states, or a bypassed section could not be switched back
// on from the view.
void expectControlsEnabled (ProbeView& view, bool enabled)
{
    EXPECT_EQ (view.master.isEnabled(), enabled);
    EXPECT_EQ (view.lowCut.isEnabled(), enabled);
    EXPECT_EQ (view.plain.isEnabled(), enabled);
    EXPECT_EQ (view.resetButton.isEnabled(), enabled);
    EXPECT_EQ (view.carousel.isEnabled(), enabled);
    EXPECT_EQ (view.carousel.leftArrowButton.isEnabled(), enabled);
    EXPECT_TRUE (view.bypassButton.isEnabled());
}
} // namespace

TEST (SectionViewFrame, BypassGreysEveryControlButItself)
{
    struct Case
    {
        const char* name;
        bool builtBypassed;
    };
    for (const auto& c : { Case { "built running", false }, Case { "built bypassed", true } })
    {
        SCOPED_TRACE (c.name);
        ViewRig rig;
        rig.harness.setParameter (rig.id (EqParameter::bypass), c.builtBypassed ? 1.0f : 0.0f);
        auto& view = rig.build();
        EXPECT_EQ (view.master.isEnabled(), ! c.builtBypassed);
        EXPECT_EQ (view.plain.isEnabled(), ! c.builtBypassed);
        EXPECT_TRUE (view.bypassButton.isEnabled());

        // From the host (or a preset), and by a click on the switch.
        rig.harness.setParameter (rig.id (EqParameter::bypass), 1.0f);
        expectControlsEnabled (view, false);
        rig.harness.setParameter (rig.id (EqParameter::bypass), 0.0f);
        expectControlsEnabled (view, true);
        view.bypassButton.setToggleState (true, juce::sendNotificationSync);
        expectControlsEnabled (view, false);
        EXPECT_FLOAT_EQ (rig.harness.getParameter (rig.id (EqParameter::bypass)), 1.0f);

        // A preset (or a restored state) that runs the section, then one that bypasses it.
        for (const auto bypassed : { false, true })
        {
            auto& processor = rig.harness.processor;
            auto preset = processor.apvts.copyState();
            // Only the copy is edited here; the restore below applies it. The section is still
            // bypassed from the click above, so running it first makes both passes a real change.
            preset.getChildWithProperty ("id", rig.id (EqParameter::bypass)).setProperty ("value", bypassed ? 1 : 0, nullptr);
            processor.restoreParameterState (preset);
            expectControlsEnabled (view, ! bypassed);
        }

        // A reset of the section brings it back.
        view.resetAnswered (1, rig.context->resetList());
        // The last preset left the section bypassed, so the controls can only be enabled again
        // through the reset, where 1 is the Yes answer.
        expectControlsEnabled (view, true);
    }
}

TEST (SectionViewFrame, EachClickStartsANewUndoStep)
{
    ViewRig rig;
    auto& view = rig.build();
    auto& undo = rig.harness.processor.undoManager;
    juce::ValueTree probe ("probe");

    // An edit, a click, an edit: undo takes back only the edit after the click.
    undo.beginNewTransaction();
    probe.setProperty ("value", 1, &undo);
    // Without a new transaction here, the edits to 1 and 2 would share one step and a single undo
    // would take back both.
    view.buttonClicked (&view.plain);
    probe.setProperty ("value", 2, &undo);
    EXPECT_EQ (view.clicksSeen, 1);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) probe.getProperty ("value"), 1);

    // The same for the Reset button and the carousel's arrows.
    for (auto* button : { static_cast<juce::Button*> (&view.resetButton),
                          static_cast<juce::Button*> (&view.carousel.rightArrowButton) })
    {
        probe.setProperty ("value", 3, &undo);
        view.buttonClicked (button);
        probe.setProperty ("value", 4, &undo);
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ ((int) probe.getProperty ("value"), 3);
    }
}

TEST (SectionViewFrame, SliderEditsAroundAClickAreUndoneOneAtATime)
{
    ViewRig rig;
    auto& view = rig.build();
    auto& processor = rig.harness.processor;
    const auto& master = rig.id (EqParameter::master);
    const auto start = rig.harness.getParameter (master);
    processor.undoManager.clearUndoHistory();

    // The parameter tree records the edits when it is flushed (a timer in the plug-in).
    const auto drag = [&] (double value)
    {
        view.master.setValue (value, juce::sendNotificationSync);
        processor.apvts.copyState();
    };
    drag (10.0);
    // triggerClick() only posts a message, so the loop has to run for the click to arrive before
    // the second drag.
    view.plain.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    drag (20.0);
    ASSERT_EQ (view.clicksSeen, 1);
    ASSERT_NEAR (rig.harness.getParameter (master), 20.0f, 1e-3f);

    // The history was cleared at the start and now holds two steps, start to 10 and 10 to 20, so
    // each undo goes back one drag.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (rig.harness.getParameter (master), 10.0f, 1e-3f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (rig.harness.getParameter (master), start, 1e-3f);
}

TEST (SectionViewFrame, CarouselArrowsWriteTheStyle)
{
    ViewRig rig;
    auto& view = rig.build();
    const auto& style = rig.id (EqParameter::style);
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (rig.harness.processor.apvts.getParameter (style));
    ASSERT_NE (choice, nullptr);
    view.carousel.rightArrowButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (choice->getIndex(), 1);
    EXPECT_EQ (view.carousel.getCurrentIndex(), 1);
}

TEST (SectionViewFrame, ResetYesSetsItsOwnSetToDefaultsAndNoChangesNothing)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra set" : "main set");
        ViewRig rig (isExtra);
        auto& view = rig.build();
        auto& harness = rig.harness;
        const auto& own = rig.id (EqParameter::master);
        // The same parameter in the opposite set. Both get 20, so a reset that reached the wrong
        // set would show.
        const auto& other = isExtra ? mainEqIds[EqParameter::master] : extraEqIds[EqParameter::master];
        harness.setParameter (own, 20.0f);
        harness.setParameter (other, 20.0f);

        view.resetAnswered (0, rig.context->resetList());
        EXPECT_NEAR (harness.getParameter (own), 20.0f, 1e-3f);

        view.resetAnswered (1, rig.context->resetList());
        const auto* parameter = harness.processor.apvts.getParameter (own);
        // getDefaultValue() is normalised to 0..1, so it is converted to the parameter's own range
        // before comparing.
        EXPECT_NEAR (harness.getParameter (own), parameter->convertFrom0to1 (parameter->getDefaultValue()), 1e-3f);
        EXPECT_NEAR (harness.getParameter (other), 20.0f, 1e-3f);
    }
}

TEST (SectionViewFrame, ThemeShowsOneNotchAndPaintsTheBody)
{
    ViewRig rig;
    auto& view = rig.build();
    ASSERT_NE (view.darkNotch, nullptr);
    ASSERT_NE (view.lightNotch, nullptr);
    for (const auto dark : { true, false })
    {
        SCOPED_TRACE (dark);
        view.setDarkMode (dark);
        EXPECT_EQ (view.darkNotch->isVisible(), dark);
        EXPECT_EQ (view.lightNotch->isVisible(), ! dark);
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        // Below the body the column backdrop shows: the view leaves it clear.
        EXPECT_EQ (image.getPixelAt (95, 574 - 10).getAlpha(), 0);
        const auto body = image.getPixelAt (10, 300);
        // The body is a vertical gradient over 549 px, sampled at the centre of row 300, a
        // fraction of about 0.547. In the dark theme red runs from 69 to 29, so about 47 is
        // expected.
        const auto expected = juce::Colour (dark ? 0xFF454A52 : 0xFFF0F6FF)
                                  .interpolatedWith (juce::Colour (dark ? 0xFF1D2126 : 0xFFCCD5E0), 300.5f / 549.0f);
        EXPECT_NEAR (body.getRed(), expected.getRed(), 3);
        EXPECT_NEAR (body.getBlue(), expected.getBlue(), 3);
    }
}

TEST (SectionViewFrame, ZeroSizePaintsNothing)
{
    ViewRig rig;
    auto& view = rig.build();
    view.setSize (0, 0);
    // The image has its own fixed size, because the view's 0 x 0 could not make a valid one. The
    // test asks only that both paints return.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    view.paintEntireComponent (g, false);
    view.setSize (3, 10);
    view.paintEntireComponent (g, false);
    SUCCEED();
}
