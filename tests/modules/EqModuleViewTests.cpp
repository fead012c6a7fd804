/*
 * Drives the EQ module through its editor and checks that parameters and views agree afterwards. A
 * test opens the editor from a rig, moves a control or writes a parameter, pumps the message loop
 * where the effect arrives later, then reads the result back. Each rig holds a new processor, so
 * untouched parameters are compared with one shared table of defaults. The processor's uiState
 * flag matters throughout: true shows the simple view and lets MASTER write the band gains, false
 * shows the advanced view and leaves the gains alone.
 */
#include "modules/eq/AdvancedEQTab.h"
#include "modules/eq/EQTab.h"
#include "modules/eq/EqModule.h"
#include "modules/eq/EqModuleContext.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

// The EQ module's two views, in its editor and on their own.
namespace
{
// Gives the parameter ID for an EqParameter, by index as in ids[parameter] or by member as in
// ids.bypass.
const auto& ids = mainEqIds;

struct ModuleDefault
{
    EqParameter parameter;
    // changed must lie further from value than the 0.011 tolerance of the checks, or the reset
    // test could not tell a reset parameter from an untouched one.
    float value, changed;
};

// Every module parameter in layout order, its default and a value away from it.
const ModuleDefault moduleDefaults[] = {
    { EqParameter::master, 0.0f, 40.0f },       { EqParameter::bypass, 0.0f, 1.0f },
    { EqParameter::lowCutFreq, 80.0f, 150.0f }, { EqParameter::lowPeakFreq, 210.0f, 300.0f },
    { EqParameter::lowPeakGain, 0.0f, 3.0f },   { EqParameter::lowMidFreq, 1000.0f, 1200.0f },
    { EqParameter::lowMidGain, 0.0f, -3.0f },   { EqParameter::midHighFreq, 4000.0f, 5000.0f },
    { EqParameter::midHighGain, 0.0f, 2.0f },   { EqParameter::highShelfFreq, 11000.0f, 9000.0f },
    { EqParameter::highShelfGain, 0.0f, 4.0f }, { EqParameter::style, 0.0f, 2.0f },
};

// The base rig can open any module's editor; passing the EQ product here makes the processor and
// both views those of the EQ module.
struct EqEditorRig : ModuleEditorRig
{
    EqEditorRig()
        : ModuleEditorRig (EqModule::product())
    {
    }
};

// The view has to be an EQTab, since the cast result is dereferenced at once. The reference is
// good only while the editor lives.
EQTab& simpleOf (AudioPluginAudioProcessorEditor& editor)
{
    return *dynamic_cast<EQTab*> (editor.simpleView.get());
}

// Reads the plain value, such as 20000 for a frequency, not the normalised 0 to 1 form.
float value (EqEditorRig& rig, EqParameter parameter)
{
    return rig.parameter (ids[parameter]);
}
} // namespace

TEST (EqModuleViews, TheEditorHoldsTheModulesTwoViews)
{
    EqEditorRig rig;
    auto& editor = rig.open();
    EXPECT_NE (dynamic_cast<EQTab*> (editor.simpleView.get()), nullptr);
    EXPECT_NE (dynamic_cast<AdvancedTab_2*> (editor.advancedView.get()), nullptr);
    // Both views occupy the same rectangle because one is shown in place of the other.
    EXPECT_EQ (editor.simpleView->getBounds(), juce::Rectangle<int> (105, 40, 190, 574));
    EXPECT_EQ (editor.advancedView->getBounds(), editor.simpleView->getBounds());
}

// Child bounds are relative to the view, which the editor makes 190 wide and 574 high.
TEST (EqModuleViews, SimpleViewLayout)
{
    EqEditorRig rig;
    auto& simple = simpleOf (rig.open());
    EXPECT_EQ (simple.bypassButton.getBounds(), juce::Rectangle<int> (12, 10, 20, 20));
    EXPECT_EQ (simple.resetButton.getBounds(), juce::Rectangle<int> (158, 11, 20, 16));
    EXPECT_EQ (simple.carousel.getBounds(), juce::Rectangle<int> (15, 45, 160, 110));
    EXPECT_EQ (simple.responseCurve.getBounds(), juce::Rectangle<int> (15, 171, 159, 105));
    EXPECT_EQ (simple.masterKnob.getBounds(), juce::Rectangle<int> (53, 313, 82, 96));
    EXPECT_EQ (simple.lowCutSlider.getBounds(), juce::Rectangle<int> (23, 427, 144, 64));
    // Narrower, Reset keeps its distance from the right edge; the rest stays.
    simple.setSize (120, 574);
    // The margin right of Reset is 190 - 158 - 20 = 12 pixels, so at width 120 its left edge lands
    // on 120 - 20 - 12 = 88.
    EXPECT_EQ (simple.resetButton.getBounds(), juce::Rectangle<int> (88, 11, 20, 16));
    EXPECT_EQ (simple.masterKnob.getBounds(), juce::Rectangle<int> (53, 313, 82, 96));

    EXPECT_EQ (simple.masterKnob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (simple.masterKnob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // In JUCE this is the drag distance in pixels that covers the knob's full range.
    EXPECT_EQ (simple.masterKnob.getMouseDragSensitivity(), 500);
    EXPECT_EQ (simple.lowCutSlider.slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (simple.masterKnob.getHelpText(),
               "Automatically adjusts all EQ bands based on the current preset's character");
    EXPECT_EQ (simple.lowCutSlider.getHelpText(), "Sets the frequency where the bass will be rolled off");
}

// Each row gets a rig of its own, so what one control wrote cannot leak into the next row.
TEST (EqModuleViews, EachSimpleControlMovesItsParameterAndWhatItsMacroWrites)
{
    using Changes = std::map<EqParameter, float>;
    struct Row
    {
        const char* name;
        std::function<void (EQTab&)> move;
        Changes expected; // every parameter not named keeps its default
    };
    // MASTER at 50 gives half of what Classic gives at 100, for instance lowMidGain -2 instead of
    // -4. The carousel rows run with MASTER at 0, so a style change moves frequencies but no
    // gains. Going left from style 0 wraps round to style 3.
    const Row rows[] = {
        { "MASTER 50 in Classic",
          [] (EQTab& v) { v.masterKnob.setValue (50.0, juce::sendNotificationSync); },
          { { EqParameter::master, 50.0f },
            { EqParameter::lowPeakGain, 1.0f },
            { EqParameter::lowMidGain, -2.0f },
            { EqParameter::midHighGain, 1.5f },
            { EqParameter::highShelfGain, 5.0f } } },
        { "LOW-CUT",
          [] (EQTab& v) { v.lowCutSlider.slider.setValue (150.0, juce::sendNotificationSync); },
          { { EqParameter::lowCutFreq, 150.0f } } },
        { "bypass",
          [] (EQTab& v) { v.bypassButton.setToggleState (true, juce::sendNotificationSync); },
          { { EqParameter::bypass, 1.0f } } },
        { "carousel to Pop",
          [] (EQTab& v) { v.carousel.rightArrowButton.triggerClick(); },
          { { EqParameter::style, 1.0f },
            { EqParameter::lowCutFreq, 60.0f },
            { EqParameter::lowPeakFreq, 150.0f },
            { EqParameter::lowMidFreq, 495.0f },
            { EqParameter::midHighFreq, 2000.0f } } },
        { "carousel back to Vintage",
          [] (EQTab& v) { v.carousel.leftArrowButton.triggerClick(); },
          { { EqParameter::style, 3.0f },
            { EqParameter::lowCutFreq, 140.0f },
            { EqParameter::lowPeakFreq, 180.0f },
            { EqParameter::lowMidFreq, 1500.0f },
            { EqParameter::midHighFreq, 4300.0f },
            { EqParameter::highShelfFreq, 8000.0f } } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EqEditorRig rig;
        auto& simple = simpleOf (rig.open());
        row.move (simple);
        // triggerClick only posts the click, so the carousel rows would read unchanged parameters
        // without this pump. The other rows notify synchronously.
        pump (10);
        // Walking the whole table, not just the expected entries, catches a control that writes a
        // parameter it should leave alone.
        for (const auto& d : moduleDefaults)
        {
            const auto found = row.expected.find (d.parameter);
            const auto expected = found != row.expected.end() ? found->second : d.value;
            EXPECT_NEAR (value (rig, d.parameter), expected, 0.011f) << ids[d.parameter];
        }
    }
}

TEST (EqModuleViews, StyleChosenWithMasterUpRewritesTheGainsAndTheCurveFollows)
{
    EqEditorRig rig;
    // The processor is prepared before anything else because the curve is compared only after
    // audio blocks have run.
    rig.processor.setRateAndBufferSizeDetails (48000.0, 512);
    rig.processor.prepareToPlay (48000.0, 512);
    auto& simple = simpleOf (rig.open());
    simple.masterKnob.setValue (100.0, juce::sendNotificationSync);
    auto buffer = juce::AudioBuffer<float> (2, 512);
    juce::MidiBuffer midi;
    // Runs one silent block so that the processor takes up the latest parameters, then has the
    // view rebuild its curve. The curve comes back as text, which makes two states easy to
    // compare.
    const auto curveAfterABlock = [&]
    {
        buffer.clear();
        rig.processor.processBlock (buffer, midi);
        simple.responseCurve.updateResponseCurve();
        return simple.responseCurve.curve().toString();
    };
    // Taken before the style changes, as the reference for the last check.
    const auto classic = curveAfterABlock();

    simple.carousel.rightArrowButton.triggerClick(); // Pop at 100 %
    pump (10);
    // Classic at 100 gives lowMidGain -4, so -2 here shows that choosing the style rewrote the
    // gains without MASTER being moved again.
    EXPECT_NEAR (value (rig, EqParameter::lowMidGain), -2.0f, 0.011f);
    EXPECT_NEAR (value (rig, EqParameter::midHighGain), 4.0f, 0.011f);
    EXPECT_NE (curveAfterABlock(), classic);
}

TEST (EqModuleViews, BypassGreysBothViewsAndLeavesTheSwitchClickable)
{
    // Starting in either state covers both the views as built and the views as updated by a later
    // change.
    for (const auto builtBypassed : { false, true })
    {
        SCOPED_TRACE (builtBypassed ? "built bypassed" : "built running");
        EqEditorRig rig;
        // Set before the editor opens, so the views have to pick up the state while they are being
        // built.
        rig.setParameter (ids.bypass, builtBypassed ? 1.0f : 0.0f);
        auto& editor = rig.open();
        auto& simple = simpleOf (editor);

        // enabled is the opposite of bypassed. The hidden view is checked along with the shown
        // one, because it must be right when the user switches to it.
        const auto expectEnabled = [&] (bool enabled)
        {
            for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
            {
                EXPECT_EQ (view->resetButton.isEnabled(), enabled);
                EXPECT_EQ (view->carousel.isEnabled(), enabled);
                EXPECT_EQ (view->carousel.leftArrowButton.isEnabled(), enabled);
                EXPECT_EQ (view->carousel.rightArrowButton.isEnabled(), enabled);
                // JUCE reports a component as disabled when a parent is, so this also proves that
                // bypass disables single controls and not the view as a whole. Otherwise the user
                // could not switch bypass off again.
                EXPECT_TRUE (view->bypassButton.isEnabled());
            }
            EXPECT_EQ (simple.masterKnob.isEnabled(), enabled);
            EXPECT_EQ (simple.lowCutSlider.isEnabled(), enabled);
            EXPECT_EQ (simple.lowCutSlider.slider.isEnabled(), enabled);
        };
        expectEnabled (! builtBypassed);

        // First the parameter changes from outside, then the button is clicked. Built bypassed,
        // the controls therefore go from disabled to enabled and back to disabled.
        rig.setParameter (ids.bypass, builtBypassed ? 0.0f : 1.0f);
        pump (10);
        expectEnabled (builtBypassed);
        simple.bypassButton.triggerClick();
        pump (10);
        expectEnabled (! builtBypassed);
    }
}

TEST (EqModuleViews, ResetYesBringsAllTwelveToDefaultsAndNoChangesNothing)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        EqEditorRig rig;
        auto& editor = rig.open();
        auto& view = advanced ? *editor.advancedView : *editor.simpleView;
        const auto list = EqModuleContext::make (rig.processor)->resetList();
        // The loop below indexes moduleDefaults by position in this list, so a different length
        // has to stop the test here.
        ASSERT_EQ (list.size(), (int) std::size (moduleDefaults));
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ (list[i]->getParameterID(), ids[moduleDefaults[i].parameter]);

        // The advanced view shown, so MASTER writes no gains over the values set here; the
        // style first, as it writes the frequencies.
        rig.processor.uiState = false;
        // style is also the last entry of the table, with the same value 2, so the loop does not
        // switch styles again after it has set the frequencies.
        rig.setParameter (ids.style, 2.0f);
        for (const auto& d : moduleDefaults)
            rig.setParameter (ids[d.parameter], d.changed);
        // Proves that the changed values held; otherwise the reset below might have nothing to
        // undo.
        for (const auto& d : moduleDefaults)
            ASSERT_NEAR (value (rig, d.parameter), d.changed, 0.011f) << ids[d.parameter];

        // Hands the answer straight to the view, so no dialog is needed: 0 stands for No and 1 for
        // Yes.
        view.resetAnswered (0, list);
        for (const auto& d : moduleDefaults)
            EXPECT_NEAR (value (rig, d.parameter), d.changed, 0.011f) << ids[d.parameter];

        view.resetAnswered (1, list);
        pump (10);
        for (const auto& d : moduleDefaults)
            EXPECT_NEAR (value (rig, d.parameter), d.value, 0.011f) << ids[d.parameter];
        // The changed values had bypass on, which disables Reset. It is enabled again because
        // bypass went back to 0 with the others.
        EXPECT_TRUE (view.resetButton.isEnabled());
    }
}

TEST (EqModuleViews, OpensOnTheStoredViewAndTheHiddenViewFollowsAutomation)
{
    EqEditorRig rig;
    // Has to be set before opening, since the editor chooses its visible view from this flag.
    rig.processor.uiState = false;
    auto& editor = rig.open();
    EXPECT_FALSE (editor.simpleView->isVisible());
    EXPECT_TRUE (editor.advancedView->isVisible());
    EXPECT_FALSE (editor.viewSwitch.getToggleState());

    // MASTER automated while the simple view is hidden: its knob follows, the gains stay.
    auto& simple = simpleOf (editor);
    rig.setParameter (ids.master, 60.0f);
    pump (20);
    EXPECT_NEAR (simple.masterKnob.getValue(), 60.0, 0.01);
    rig.setParameter (ids.lowCutFreq, 120.0f);
    pump (20);
    EXPECT_NEAR (simple.lowCutSlider.slider.getValue(), 120.0, 0.01);
    // Compared exactly, because the gains must not have been written at all.
    for (const auto gain :
         { EqParameter::lowPeakGain, EqParameter::lowMidGain, EqParameter::midHighGain, EqParameter::highShelfGain })
        EXPECT_EQ (value (rig, gain), 0.0f) << ids[gain];

    // Back to the simple view: the next MASTER change rewrites them.
    editor.viewSwitch.triggerClick();
    pump (10);
    EXPECT_TRUE (rig.processor.uiState.load());
    EXPECT_TRUE (editor.simpleView->isVisible());
    // MASTER stands at 60 by now, yet showing the simple view writes no gains by itself.
    EXPECT_EQ (value (rig, EqParameter::lowMidGain), 0.0f);
    rig.setParameter (ids.master, 100.0f);
    // At 100, Classic's full amounts apply: -4 and 10, twice those for MASTER at 50.
    EXPECT_NEAR (value (rig, EqParameter::lowMidGain), -4.0f, 0.011f);
    EXPECT_NEAR (value (rig, EqParameter::highShelfGain), 10.0f, 0.011f);
}

TEST (EqModuleViews, ThemeRecoloursBothViewsAndTheViewSwitch)
{
    EqEditorRig rig;
    auto& editor = rig.open();
    auto& simple = simpleOf (editor);
    // Light comes first and dark second, so the second pass also checks a change of theme on an
    // open editor.
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark);
        editor.setDarkMode (dark);
        for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
        {
            // Stops here if the notch is missing, as the next line dereferences it. One of the two
            // notches is visible at a time.
            ASSERT_NE (view->darkNotch, nullptr);
            EXPECT_EQ (view->darkNotch->isVisible(), dark);
            EXPECT_EQ (view->lightNotch->isVisible(), ! dark);
        }
        EXPECT_EQ (editor.viewSwitchLAF.textColour, juce::Colour (dark ? 0xff929aa5 : 0xff555d6a));
        EXPECT_EQ (simple.responseCurve.curveColour, juce::Colour (dark ? 0xffc0cbda : 0xff4c596a));
        EXPECT_EQ (simple.lowCutSlider.look.darkMode, dark);
        EXPECT_EQ (simple.lowCutSlider.look.trackColour, juce::Colour (dark ? 0xff555d6a : 0xffbfc8d4));
        // The knob draws its theme.
        const auto image = simple.createComponentSnapshot (simple.masterKnob.getBounds(), true, 1.0f);
        const auto centre = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
        // The centre pixel is compared by brightness, not by an exact colour: below half counts as
        // dark.
        EXPECT_EQ (centre.getPerceivedBrightness() < 0.5f, dark) << centre.toDisplayString (true);
    }
}

TEST (EqModuleViews, CarouselShowsTheFourStylePictures)
{
    EqEditorRig rig;
    // Set before opening, so the carousel must start on the stored style. Its index uses the same
    // numbering as the parameter, and 3 is the last picture.
    rig.setParameter (ids.style, 3.0f);
    auto& simple = simpleOf (rig.open());
    EXPECT_EQ (simple.carousel.getCurrentIndex(), 3);
    EXPECT_EQ (simple.carousel.activeDotColour, juce::Colour (0xfff18701));
}

// The advanced view's band handles, dragged as the mouse does, set their own band's frequency and
// gain (the module's main ids) and nothing else.
TEST (EqModuleViews, HandleDragsMoveTheirOwnBand)
{
    struct Case
    {
        // Index into the analyser's handles, which run from the lowest band upwards.
        int handle;
        EqParameter frequency, gain;
    };
    for (const auto c : { Case { 0, EqParameter::lowPeakFreq, EqParameter::lowPeakGain },
                          Case { 1, EqParameter::lowMidFreq, EqParameter::lowMidGain },
                          Case { 2, EqParameter::midHighFreq, EqParameter::midHighGain } })
    {
        SCOPED_TRACE (c.handle);
        EqEditorRig rig;
        rig.processor.uiState = false; // the advanced view
        auto& editor = rig.open();
        auto* advanced = dynamic_cast<AdvancedTab_2*> (editor.advancedView.get());
        ASSERT_NE (advanced, nullptr);
        auto& handle = advanced->analyser.handles[(size_t) c.handle];
        // The press point is in the handle's own coordinates and is passed again with each later
        // event as the place where the drag began.
        const juce::Point<float> down { 6.0f, 6.0f };
        handle.mouseDown (pressOn (handle, down));
        // Up is negative y. A thousand pixels is far more than the view's size, so both values
        // stop at the top of their ranges: 20000 for the frequency and 24 for the gain.
        handle.mouseDrag (mouseOn (handle, down + juce::Point<float> (1000.0f, -1000.0f), down));
        handle.mouseUp (mouseOn (handle, down + juce::Point<float> (1000.0f, -1000.0f), down));
        pump (60);
        for (const auto& d : moduleDefaults)
        {
            const auto expected = d.parameter == c.frequency ? 20000.0f : d.parameter == c.gain ? 24.0f : d.value;
            // The frequency gets a wider tolerance, 1 in 20000, while gains and untouched
            // parameters must match to 0.01.
            EXPECT_NEAR (value (rig, d.parameter), expected, d.parameter == c.frequency ? 1.0f : 0.01f)
                << ids[d.parameter];
        }
    }
}
