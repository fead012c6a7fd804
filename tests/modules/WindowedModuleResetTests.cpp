#include "modules/fx/FxModule.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

// The module editors in a real window, for their modal Reset question. These need a display;
// the test command runs them under Xvfb.
namespace
{
AudioPluginAudioProcessorEditor& show (ModuleEditorRig& rig)
{
    auto& editor = rig.open();
    editor.setVisible (true);
    editor.addToDesktop (0);
    pump (100);
    return editor;
}

void changeEveryParameter (ModuleEditorRig& rig, const juce::String& bypassId)
{
    for (auto* parameter : rig.processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    // Bypass stays off, so Reset can be pressed.
    rig.setParameter (bypassId, 0.0f);
}

bool allAtDefault (ModuleEditorRig& rig)
{
    for (auto* parameter : rig.processor.getParameters())
        if (std::abs (parameter->getValue() - parameter->getDefaultValue()) > 1e-4f)
            return false;
    return true;
}

// Reset asks "Confirm Reset" in both views: "No" keeps every value, "Yes" resets every module
// parameter, and an editor closed under the open question leaves nothing to run later.
void resetAsksFirstInBothViews (const ModuleProduct& product, const juce::String& bypassId)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        ModuleEditorRig rig (product);
        rig.processor.uiState = ! advanced;
        auto& editor = show (rig);
        auto* view = advanced ? editor.advancedView.get() : editor.simpleView.get();
        ASSERT_TRUE (view->isVisible());
        changeEveryParameter (rig, bypassId);

        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        EXPECT_EQ (view->alert->getName(), "Confirm Reset");
        EXPECT_EQ (view->alert->getNumButtons(), 2);
        EXPECT_TRUE (view->alert->isCurrentlyModal());

        // "No" changes nothing.
        view->alert->exitModalState (0);
        pump (100);
        EXPECT_EQ (view->alert, nullptr);
        EXPECT_FALSE (allAtDefault (rig));

        // "Yes" brings every module parameter to its default.
        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        view->alert->exitModalState (1);
        pump (100);
        EXPECT_TRUE (allAtDefault (rig));

        // Open again, then the editor closes under it: nothing is reset later.
        changeEveryParameter (rig, bypassId);
        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        rig.editor.reset();
        pump (100);
        EXPECT_FALSE (allAtDefault (rig));
    }
}
} // namespace

TEST (WindowedDistortionModule, ResetAsksFirstInBothViewsAndClosingLeavesNoCallback)
{
    resetAsksFirstInBothViews (DistortionModule::product(), "distBypass");
}

TEST (WindowedFxModule, ResetAsksFirstInBothViewsAndClosingLeavesNoCallback)
{
    resetAsksFirstInBothViews (FxModule::product(), "fxBypassParam");
}
