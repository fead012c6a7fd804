/*
 * Builds an FX module processor with its editor and checks that the simple and advanced views
 * follow the processor's parameters and flags. The tests change a parameter, click a button or
 * hand a view a made-up mouse press, run the message loop where the change travels as a message,
 * and then read visibility, enablement and bounds back from the controls. A table of models states
 * which controls make up a page in either view, and the tests compare whole sets, so a control
 * left over from the previous page fails just as a missing one does.
 */
#include "modules/fx/AdvancedFXTab.h"
#include "modules/fx/FXTab.h"
#include "modules/fx/FxModule.h"
#include "modules/fx/FxModuleContext.h"
#include "modules/fx/FxModuleSection.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

// The FX module's two views in its editor: a page per model by its choice text, the harmony
// swap kept by the module's processor, the mono rule, Reset of every module parameter.
namespace
{
using Controls = std::set<juce::Component*>;

// Ties a model's choice text to the exact controls of its page. The controls are given by
// functions, not pointers, because the views exist only once a test has opened an editor, and a
// fresh editor brings fresh controls.
struct ModelRow
{
    const char* model;
    std::function<Controls (SimpleTab_5&)> simple;
    std::function<Controls (AdvancedTab_5&)> advanced;
};

// The row order matters as well as the content: the carousel test takes row 4 as the page after
// four steps from the first model, and the Reset test takes row 0 as the page of the default
// model. A new model must go in at its place in the parameter's choices, or those indexes point at
// the wrong page.
const ModelRow modelRows[] = {
    { "Doubler", [] (SimpleTab_5& v) { return Controls { &v.doublerLevel }; },
      [] (AdvancedTab_5& v) { return Controls { &v.doublerLevel, &v.doublerVar, &v.doublerWidth }; } },
    { "Phone", [] (SimpleTab_5& v) { return Controls { &v.phoneLevel }; },
      [] (AdvancedTab_5& v) { return Controls { &v.phoneLevel, &v.phoneDirt, &v.phoneRes, &v.phoneFreq }; } },
    { "Chorus", [] (SimpleTab_5& v) { return Controls { &v.chorusLevel }; },
      [] (AdvancedTab_5& v) { return Controls { &v.chorusLevel, &v.chorusRate, &v.chorusDepth, &v.chorusDelay }; } },
    { "Amplifier", [] (SimpleTab_5& v) { return Controls { &v.ampLevel }; },
      [] (AdvancedTab_5& v)
      { return Controls { &v.ampModelBox, &v.ampLevel, &v.ampDrive, &v.ampLows, &v.ampMids, &v.ampHighs }; } },
    { "Harmony", [] (SimpleTab_5& v) { return Controls { &v.harmonyLevel, &v.keyBox, &v.scale }; },
      [] (AdvancedTab_5& v)
      {
          return Controls { &v.keyBox,         &v.harmonyLevel, &v.spread,       &v.voice1Interval, &v.voice2Interval,
                            &v.cents,          &v.scale,        &v.voice1Switch, &v.voice2Switch };
      } },
    { "Phaser", [] (SimpleTab_5& v) { return Controls { &v.phaserLevel }; },
      [] (AdvancedTab_5& v)
      { return Controls { &v.phaserLevel, &v.phaserRate, &v.phaserDepth, &v.phaserFeedback }; } },
};

// Collects the page controls whose own visible flag is set. isVisible() ignores the parents,
// unlike isShowing(), so the page inside the view that is currently hidden can be compared too.
template <typename View>
Controls visiblePageControls (View& view)
{
    Controls shown;
    for (const auto& control : view.pageControls())
        if (control.component->isVisible())
            shown.insert (control.component);
    return shown;
}

// Dereferences the cast without a check, so the editor must be open with an FX simple view in it;
// the first test below asserts exactly that type.
FXTab& simpleOf (AudioPluginAudioProcessorEditor& editor)
{
    return *dynamic_cast<FXTab*> (editor.simpleView.get());
}

AdvancedFXTab& advancedOf (AudioPluginAudioProcessorEditor& editor)
{
    return *dynamic_cast<AdvancedFXTab*> (editor.advancedView.get());
}

// Casts a reference, so a processor with another kind of section throws std::bad_cast here instead
// of giving a null pointer.
FxModuleSection& sectionOf (ModuleEditorRig& rig)
{
    return dynamic_cast<FxModuleSection&> (*rig.processor.section);
}

// Makes a left press at the centre of the component, with Shift held on request, to be passed
// straight to a mouseDown(). The component is both the event's receiver and its originator, so a
// view can tell which control was pressed even though the view's own handler is called.
juce::MouseEvent pressOn (juce::Component& component, bool shift)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                          | (shift ? juce::ModifierKeys::shiftModifier : 0));
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, centre, now, 1, false };
}
} // namespace

TEST (FxModuleViews, TheEditorHoldsBothViewsAndOpensOnTheSavedOne)
{
    for (const auto simple : { true, false })
    {
        SCOPED_TRACE (simple ? "simple" : "advanced");
        // The view flag comes with a saved state.
        juce::MemoryBlock saved;
        {
            AudioPluginAudioProcessor source (FxModule::product());
            source.uiState = simple;
            source.getStateInformation (saved);
        }
        ModuleEditorRig rig (FxModule::product());
        // The flag is first set to the opposite of the saved one. Without this, the case that
        // equals the initial value would pass even if the restore ignored the flag.
        rig.processor.uiState = ! simple;
        rig.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        auto& editor = rig.open();
        ASSERT_NE (dynamic_cast<FXTab*> (editor.simpleView.get()), nullptr);
        ASSERT_NE (dynamic_cast<AdvancedFXTab*> (editor.advancedView.get()), nullptr);
        EXPECT_EQ (editor.simpleView->isVisible(), simple);
        EXPECT_EQ (editor.advancedView->isVisible(), ! simple);
        // Both views take the same rectangle, from y 40 to 40 + 574 = 614, where the footer toggle
        // begins; switching views therefore changes visibility and moves nothing.
        EXPECT_EQ (editor.simpleView->getBounds(), juce::Rectangle<int> (105, 40, 190, 574));
        EXPECT_EQ (editor.advancedView->getBounds(), juce::Rectangle<int> (105, 40, 190, 574));
        EXPECT_EQ (editor.footerThemeToggle.getBounds(), juce::Rectangle<int> (192, 614, 108, 36));
        EXPECT_EQ (editor.viewSwitch.getBounds(), juce::Rectangle<int> (156, 540, 83, 41));
    }
}

// Each model, chosen by the host, shows its page in both views (the hidden one included).
TEST (FxModuleViews, EachModelShowsItsPageInBothViews)
{
    ModuleEditorRig rig (FxModule::product());
    auto& editor = rig.open();
    auto& simple = simpleOf (editor);
    auto& advanced = advancedOf (editor);
    // The first pass walks the table forwards and the second backwards, so a model in the middle
    // is entered from both neighbours. "Chorus", for example, follows "Phone" in the first pass
    // and "Amplifier" in the second, which would show a control that just one of the two
    // transitions leaves behind.
    for (const auto order : { 0, 1 })
        for (size_t i = 0; i < std::size (modelRows); ++i)
        {
            const auto& row = modelRows[order == 0 ? i : std::size (modelRows) - 1 - i];
            SCOPED_TRACE (row.model);
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (rig.processor.parameters.getParameter ("paramFXChoices"));
            // The choice is looked up by its text and passed as a plain index, which
            // setParameter() converts to the 0 to 1 value the host would send.
            rig.setParameter ("paramFXChoices", (float) choice->choices.indexOf (row.model));
            pump (10);
            EXPECT_EQ (visiblePageControls (simple), row.simple (simple));
            EXPECT_EQ (visiblePageControls (advanced), row.advanced (advanced));
        }
}

// The carousel of the simple view chooses the model; the advanced view shows its page then.
TEST (FxModuleViews, ACarouselStepInTheSimpleViewShowsThatPageInTheAdvancedView)
{
    ModuleEditorRig rig (FxModule::product());
    auto& editor = rig.open();
    auto& simple = simpleOf (editor);
    for (int step = 1; step <= 4; ++step)
    {
        // triggerClick() posts a message and returns, so the parameter does not move until pump()
        // runs the loop. A new instance starts at choice 0, so step 1 must read 1 and step 4 must
        // read 4.
        simple.carousel.rightArrowButton.triggerClick();
        pump (10);
        EXPECT_EQ (rig.parameter ("paramFXChoices"), (float) step);
    }
    editor.viewSwitch.triggerClick();
    pump (10);
    ASSERT_TRUE (editor.advancedView->isVisible());
    EXPECT_FALSE (rig.processor.uiState.load());
    auto& advanced = advancedOf (editor);
    // Four steps led to choice 4, which is row 4, "Harmony". The advanced view was hidden during
    // those steps, so this shows that it kept up with them.
    EXPECT_EQ (visiblePageControls (advanced), modelRows[4].advanced (advanced));
}

TEST (FxModuleViews, ShiftSwapIsKeptByTheInstanceAcrossEditorsButNotByANewOne)
{
    ModuleEditorRig rig (FxModule::product());
    rig.setParameter ("paramFXChoices", 4.0f);
    {
        // This reference must not outlive the block: the next open() destroys the editor that owns
        // the view.
        auto& advanced = advancedOf (rig.open());
        EXPECT_TRUE (advanced.harmonyLevel.isVisible());
        // The press lands on the cents control, not on the level it swaps. Without Shift nothing
        // changes; with Shift the level gives way to the dry level.
        advanced.mouseDown (pressOn (advanced.cents, false));
        EXPECT_TRUE (advanced.harmonyLevel.isVisible());
        advanced.mouseDown (pressOn (advanced.cents, true));
        EXPECT_TRUE (sectionOf (rig).harmonyShowsDryLevel.load());
        EXPECT_TRUE (advanced.dryLevel.isVisible());
        EXPECT_FALSE (advanced.harmonyLevel.isVisible());
        // The two sliders share one place, so exactly one of them may be visible at a time on this
        // page.
        EXPECT_EQ (advanced.dryLevel.getBounds(), advanced.harmonyLevel.getBounds());

        // Another model and back keeps the swap.
        rig.setParameter ("paramFXChoices", 0.0f);
        pump (10);
        EXPECT_FALSE (advanced.dryLevel.isVisible());
        rig.setParameter ("paramFXChoices", 4.0f);
        pump (10);
        EXPECT_TRUE (advanced.dryLevel.isVisible());
    }

    // A new editor of the same instance shows DRY LEVEL; the state does not carry it.
    auto& reopened = advancedOf (rig.open());
    EXPECT_TRUE (reopened.dryLevel.isVisible());
    EXPECT_FALSE (reopened.harmonyLevel.isVisible());
    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);

    // A second processor receives the first one's saved state while the first is still swapped. It
    // opens with the normal level, which separates what the instance remembers from what its state
    // stores.
    ModuleEditorRig other (FxModule::product());
    other.processor.setStateInformation (state.getData(), (int) state.getSize());
    auto& fresh = advancedOf (other.open());
    EXPECT_TRUE (fresh.harmonyLevel.isVisible());
    EXPECT_FALSE (fresh.dryLevel.isVisible());

    // Shift on DRY LEVEL brings LEVEL back.
    reopened.mouseDown (pressOn (reopened.dryLevel, true));
    EXPECT_FALSE (sectionOf (rig).harmonyShowsDryLevel.load());
    EXPECT_TRUE (reopened.harmonyLevel.isVisible());
}

TEST (FxModuleViews, MonoInputDisablesWidthAndSpread)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet input;
        bool stereoKnobs;
    };
    const Case cases[] = { { "mono in, stereo out", juce::AudioChannelSet::mono(), false },
                           { "stereo", juce::AudioChannelSet::stereo(), true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModuleEditorRig rig (FxModule::product());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        // The bus layout has to be in place before the editor opens, since the expectations below
        // are read straight after open() with no further event.
        ASSERT_TRUE (rig.processor.setBusesLayout (layout));
        EXPECT_EQ (FxModuleContext::make (rig.processor)->inputChannelCount(), c.input.size());
        auto& advanced = advancedOf (rig.open());
        EXPECT_EQ (advanced.spread.isEnabled(), c.stereoKnobs);
        EXPECT_EQ (advanced.doublerWidth.isEnabled(), c.stereoKnobs);
        // These two controls stay enabled with mono input, which limits the rule to the width and
        // spread knobs.
        EXPECT_TRUE (advanced.doublerVar.isEnabled());
        EXPECT_TRUE (advanced.cents.isEnabled());

        // Bypass from the host and back: every other slider follows it.
        rig.setParameter ("fxBypassParam", 1.0f);
        pump (10);
        EXPECT_FALSE (advanced.doublerVar.isEnabled());
        EXPECT_FALSE (advanced.spread.isEnabled());
        // Lifting the bypass must not simply enable everything. In the mono case the doubler
        // variation comes back, while spread and width have to stay disabled.
        rig.setParameter ("fxBypassParam", 0.0f);
        pump (10);
        EXPECT_TRUE (advanced.doublerVar.isEnabled());
        EXPECT_EQ (advanced.spread.isEnabled(), c.stereoKnobs);
        EXPECT_EQ (advanced.doublerWidth.isEnabled(), c.stereoKnobs);
    }
}

// Reset in either view: "No" keeps every value, "Yes" brings all 33 to their defaults, the
// model back to "Doubler" and its page with it.
TEST (FxModuleViews, ResetInEitherViewResetsEveryModuleParameter)
{
    for (const auto advancedView : { false, true })
    {
        SCOPED_TRACE (advancedView ? "advanced view" : "simple view");
        ModuleEditorRig rig (FxModule::product());
        auto& editor = rig.open();
        // The casts give both arms of the conditional the common base type, without which it would
        // not compile.
        SectionView& view = advancedView ? static_cast<SectionView&> (advancedOf (editor))
                                         : static_cast<SectionView&> (simpleOf (editor));
        const auto list = FxModuleContext::make (rig.processor)->resetList();
        // The list is compared by size and then index by index, so a parameter that is missing,
        // doubled or out of order fails here before any value is touched.
        ASSERT_EQ (list.size(), (int) numFxParameters);
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ (list[i]->getParameterID(), mainFxIds[(FxParameter) i]);

        // Moves each value well away from its default: a default of 0.8 goes to 0.1 and a default
        // of 0.2 goes to 0.9. A reset that skipped a parameter then leaves a visible difference.
        for (auto* parameter : list)
            parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        // The values are read back instead of assumed, because a choice or a switch rounds 0.9 to
        // one of its steps.
        juce::Array<float> changed;
        for (auto* parameter : list)
            changed.add (parameter->getValue());

        // Calls the answer handler directly, so no dialog opens; 0 stands for "No" and 1, further
        // down, for "Yes".
        view.resetAnswered (0, list);
        for (int i = 0; i < list.size(); ++i)
            EXPECT_FLOAT_EQ (list[i]->getValue(), changed[i]) << list[i]->getParameterID();

        view.resetAnswered (1, list);
        pump (10);
        for (auto* parameter : list)
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getParameterID();
        EXPECT_EQ (visiblePageControls (simpleOf (editor)), modelRows[0].simple (simpleOf (editor)));
        EXPECT_EQ (visiblePageControls (advancedOf (editor)), modelRows[0].advanced (advancedOf (editor)));
    }
}

TEST (FxModuleViews, ThemeReachesTheHiddenView)
{
    ModuleEditorRig rig (FxModule::product());
    // Keeps the advanced view hidden, which makes it the one whose theme could be forgotten.
    rig.processor.uiState = true;
    auto& editor = rig.open();
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark);
        editor.setDarkMode (dark);
        ASSERT_FALSE (editor.advancedView->isVisible());
        for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
        {
            ASSERT_NE (view->darkNotch, nullptr);
            EXPECT_EQ (view->darkNotch->isVisible(), dark);
            EXPECT_EQ (view->lightNotch->isVisible(), ! dark);
        }
    }
}
