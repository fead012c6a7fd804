/*
 * Checks the simple and advanced views of the Distortion module against the parameters behind
 * them. Most tests open an editor through a rig, act on a control or a parameter, pump messages so
 * that posted clicks and the module's poll can run, and then compare both sides. One table of
 * defaults and changed values serves the control, reset list and reset tests. The last test leaves
 * the editor closed, to show that the link between drive and output does not depend on a view.
 */
#include "modules/distortion/AdvancedDistortionTab.h"
#include "modules/distortion/DistortionModuleContext.h"
#include "modules/distortion/DistortionTab.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

// The Distortion module's two views, in its editor and on their own.
namespace
{
// The order of the rows matters: the reset list is compared with them index by index. A new module
// parameter needs its row at the matching place.
struct ModuleDefault
{
    DistortionParameter parameter;
    // The second number must differ from the default, or the reset test could not tell a reset
    // from no change.
    float value, changed;
};

// Every module parameter in layout order, its default and a value away from it.
const ModuleDefault moduleDefaults[] = {
    { DistortionParameter::model, 0.0f, 2.0f },   { DistortionParameter::bypass, 0.0f, 1.0f },
    { DistortionParameter::link, 1.0f, 0.0f },    { DistortionParameter::drive, 0.0f, 12.0f },
    { DistortionParameter::tone, 0.0f, 1.5f },    { DistortionParameter::output, 0.0f, -6.0f },
    { DistortionParameter::mix, 1.0f, 0.4f },     { DistortionParameter::bias, 0.0f, 0.3f },
};

const juce::String& idOf (DistortionParameter parameter)
{
    return mainDistortionIds[parameter];
}

// The simple view must be a DistortionTab, since the cast result is dereferenced at once. The
// first test below checks that class on its own.
DistortionTab& simpleOf (AudioPluginAudioProcessorEditor& editor)
{
    return *dynamic_cast<DistortionTab*> (editor.simpleView.get());
}
} // namespace

TEST (DistortionModuleViews, TheEditorHoldsTheModulesTwoViews)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    EXPECT_NE (dynamic_cast<DistortionTab*> (editor.simpleView.get()), nullptr);
    EXPECT_NE (dynamic_cast<AdvancedTab_3*> (editor.advancedView.get()), nullptr);
}

TEST (DistortionModuleViews, SimpleViewLayoutFollowsItsWidth)
{
    ModuleEditorRig rig;
    auto& simple = simpleOf (rig.open());
    // The rectangles below hold for this width only. The side margins mirror each other: the reset
    // button ends at 178, 12 short of the edge, just as the bypass button starts at 12.
    ASSERT_EQ (simple.getWidth(), 190);
    EXPECT_EQ (simple.drive.getBounds(), juce::Rectangle<int> (29, 257, 132, 132));
    EXPECT_EQ (simple.bypassButton.getBounds(), juce::Rectangle<int> (12, 10, 20, 20));
    EXPECT_EQ (simple.resetButton.getBounds(), juce::Rectangle<int> (158, 11, 20, 16));
    EXPECT_EQ (simple.carousel.getBounds(), juce::Rectangle<int> (15, 45, 160, 110));

    struct Case
    {
        int width, knob;
    };
    // The knob is as wide as the view less 29 pixels on each side: 190 gives 132, 100 gives 42 and
    // 58 gives 0. Narrower views stop at 0 instead of going negative, and the knob's corner stays
    // where it was.
    for (const auto& c : { Case { 100, 42 }, Case { 58, 0 }, Case { 20, 0 }, Case { 0, 0 } })
    {
        SCOPED_TRACE (c.width);
        simple.setSize (c.width, 574);
        EXPECT_EQ (simple.drive.getBounds(), juce::Rectangle<int> (29, 257, c.knob, c.knob));
    }

    // The knobs drag over 500 pixels for the full range, without a text box.
    EXPECT_EQ (simple.drive.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (simple.drive.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (simple.drive.getMouseDragSensitivity(), 500);
    EXPECT_EQ (simple.drive.getName(), "DRIVE");
}

TEST (DistortionModuleViews, EachSimpleControlMovesOnlyItsParameter)
{
    // One user action on one control, with the parameter it should move and the plain value it
    // should reach.
    struct Row
    {
        const char* name;
        DistortionParameter parameter;
        float value;
        std::function<void (DistortionTab&)> move;
    };
    // The slider and the switch notify synchronously, while triggerClick only posts a message, so
    // the carousel step from model 0 to model 1 happens during the pump that follows.
    const Row rows[] = {
        { "DRIVE", DistortionParameter::drive, 12.0f, [] (DistortionTab& v) { v.drive.setValue (12.0, juce::sendNotificationSync); } },
        { "bypass", DistortionParameter::bypass, 1.0f, [] (DistortionTab& v) { v.bypassButton.setToggleState (true, juce::sendNotificationSync); } },
        { "carousel", DistortionParameter::model, 1.0f, [] (DistortionTab& v) { v.carousel.rightArrowButton.triggerClick(); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ModuleEditorRig rig;
        auto& simple = simpleOf (rig.open());
        row.move (simple);
        // A few turns of the module's control-thread poll, which keeps the link.
        pump (60);
        // The whole table is checked, not only the moved parameter, so a control wired to a second
        // parameter by mistake shows up.
        for (const auto& d : moduleDefaults)
        {
            // The In/Out link is on by default: the output follows a moved drive.
            const auto linkedOutput = row.parameter == DistortionParameter::drive && d.parameter == DistortionParameter::output;
            // For the drive row this expects drive at 12, output at -12 and the rest at their
            // defaults. In the other two rows the output must stay at 0.
            const auto expected = d.parameter == row.parameter ? row.value : (linkedOutput ? -row.value : d.value);
            EXPECT_NEAR (rig.parameter (idOf (d.parameter)), expected, 1e-3f) << idOf (d.parameter);
        }
    }
}

TEST (DistortionModuleViews, BypassGreysBothViewsFromAnywhere)
{
    struct Case
    {
        const char* name;
        // Set before the editor opens, so a view must take its first state from the parameter as
        // well as follow later changes.
        bool builtBypassed;
    };
    for (const auto& c : { Case { "built running", false }, Case { "built bypassed", true } })
    {
        SCOPED_TRACE (c.name);
        ModuleEditorRig rig;
        rig.setParameter (idOf (DistortionParameter::bypass), c.builtBypassed ? 1.0f : 0.0f);
        auto& editor = rig.open();
        auto& simple = simpleOf (editor);

        // Checks both views at once, including the one not on show. The bypass button has to stay
        // enabled in either state, because it is the way back out of bypass.
        const auto expectEnabled = [&] (bool enabled)
        {
            for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
            {
                EXPECT_EQ (view->resetButton.isEnabled(), enabled);
                EXPECT_EQ (view->carousel.isEnabled(), enabled);
                EXPECT_EQ (view->carousel.leftArrowButton.isEnabled(), enabled);
                EXPECT_EQ (view->carousel.rightArrowButton.isEnabled(), enabled);
                EXPECT_TRUE (view->bypassButton.isEnabled());
            }
            EXPECT_EQ (simple.drive.isEnabled(), enabled);
        };
        expectEnabled (! c.builtBypassed);

        // From the host, then by a click on the simple view's switch.
        rig.setParameter (idOf (DistortionParameter::bypass), c.builtBypassed ? 0.0f : 1.0f);
        pump (10);
        expectEnabled (c.builtBypassed);
        simple.bypassButton.triggerClick();
        pump (10);
        expectEnabled (! c.builtBypassed);
        // Two flips bring the bypass back to its starting value. The click was made in the simple
        // view, so the advanced view's switch can only agree by following the parameter.
        EXPECT_EQ (editor.advancedView->bypassButton.getToggleState(), c.builtBypassed);
    }
}

TEST (DistortionModuleViews, ResetListIsEveryModuleParameterInLayoutOrder)
{
    ModuleEditorRig rig;
    const auto context = DistortionModuleContext::make (rig.processor);
    const auto list = context->resetList();
    // Stops the test on a length mismatch, before the loop could read past the end of the table.
    ASSERT_EQ (list.size(), (int) std::size (moduleDefaults));
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i]->getParameterID(), idOf (moduleDefaults[i].parameter));
    EXPECT_FALSE (context->isExtraSet());
    EXPECT_FALSE (context->masterBypassed());
    // Compares addresses, not text: the context must hand out the shared id object itself, and an
    // equal copy would fail.
    EXPECT_EQ (&context->ids().drive, &ParameterIds::distDrive);
}

TEST (DistortionModuleViews, ResetYesBringsAllEightToDefaultsAndNoChangesNothing)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        ModuleEditorRig rig;
        auto& editor = rig.open();
        auto& view = advanced ? *editor.advancedView : *editor.simpleView;
        const auto list = DistortionModuleContext::make (rig.processor)->resetList();
        // Follows the table order, so the link is off before the drive moves to 12 and cannot pull
        // the output away from its own -6. The bypass is on too, which greys the controls until
        // the reset.
        for (const auto& d : moduleDefaults)
            rig.setParameter (idOf (d.parameter), d.changed);

        // Answer 0 is No: the changed values must all survive.
        view.resetAnswered (0, list);
        for (const auto& d : moduleDefaults)
            EXPECT_NEAR (rig.parameter (idOf (d.parameter)), d.changed, 1e-3f) << idOf (d.parameter);

        // Answer 1 is Yes. The link comes back on together with drive 0 and output 0, which
        // already agree, so the poll has nothing left to move.
        view.resetAnswered (1, list);
        pump (10);
        for (const auto& d : moduleDefaults)
            EXPECT_NEAR (rig.parameter (idOf (d.parameter)), d.value, 1e-3f) << idOf (d.parameter);
        // The switch follows the bypass back on: the controls are enabled again.
        EXPECT_TRUE (view.resetButton.isEnabled());
    }
}

TEST (DistortionModuleViews, ThemeReachesTheKnobLookAndTheHiddenView)
{
    ModuleEditorRig rig;
    auto& editor = rig.open();
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark);
        editor.setDarkMode (dark);
        for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
        {
            // A null notch ends the test here, before the lines below dereference it.
            ASSERT_NE (view->darkNotch, nullptr);
            EXPECT_EQ (view->darkNotch->isVisible(), dark);
            EXPECT_EQ (view->lightNotch->isVisible(), ! dark);
        }
        // The knob draws its theme: the simple view's pixels differ between the themes.
        const auto image = editor.simpleView->createComponentSnapshot ({ 29, 257, 132, 132 }, true, 1.0f);
        const auto centre = image.getPixelAt (66, 66);
        EXPECT_EQ (centre.getPerceivedBrightness() < 0.5f, dark) << centre.toDisplayString (true);
    }
}

TEST (DistortionModuleViews, CarouselShowsTheFourModelPictures)
{
    ModuleEditorRig rig;
    // Set before the editor opens: the carousel has to pick up its starting picture from the
    // parameter, not from a change message.
    rig.setParameter (idOf (DistortionParameter::model), 3.0f);
    auto& simple = simpleOf (rig.open());
    EXPECT_EQ (simple.carousel.getCurrentIndex(), 3);
    EXPECT_EQ (simple.carousel.activeDotColour, juce::Colour (0xFF88C565));
}

TEST (DistortionModuleViews, LinkedOutputFollowsTheDriveWithoutAnEditor)
{
    struct Case
    {
        const char* name;
        bool linked;
        float drive, expectedOutput;
    };
    // The linked output is the negated drive, not an offset from where it stood: from -3 with
    // drive 12 it goes to -12, not to -15. Unlinked, it keeps its -3.
    for (const auto& c : { Case { "linked", true, 12.0f, -12.0f }, Case { "linked, back", true, 0.0f, 0.0f },
                           Case { "unlinked", false, 12.0f, -3.0f } })
    {
        SCOPED_TRACE (c.name);
        ModuleEditorRig rig;
        rig.setParameter (idOf (DistortionParameter::link), c.linked ? 1.0f : 0.0f);
        rig.setParameter (idOf (DistortionParameter::output), -3.0f);
        pump (60);
        // Drive already rests at 0, so setting 0 would be no change. The "back" case goes to 6
        // first and then returns, and the output must end at 0 rather than at its earlier -3.
        rig.setParameter (idOf (DistortionParameter::drive), c.drive == 0.0f ? 6.0f : c.drive);
        pump (60);
        rig.setParameter (idOf (DistortionParameter::drive), c.drive);
        pump (60);
        EXPECT_NEAR (rig.parameter (idOf (DistortionParameter::output)), c.expectedOutput, 1e-3f);
    }
}
