#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

// The Distortion module's editor in a real window, for its modal Reset question. These need a
// display; the test command runs them under Xvfb.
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

void changeEveryParameter (ModuleEditorRig& rig)
{
    for (auto* parameter : rig.processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    // Bypass stays off, so Reset can be pressed.
    rig.setParameter ("distBypass", 0.0f);
}

bool allAtDefault (ModuleEditorRig& rig)
{
    for (auto* parameter : rig.processor.getParameters())
        if (std::abs (parameter->getValue() - parameter->getDefaultValue()) > 1e-4f)
            return false;
    return true;
}
} // namespace

TEST (WindowedDistortionModule, ResetAsksFirstInBothViewsAndClosingLeavesNoCallback)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        ModuleEditorRig rig;
        rig.processor.uiState = ! advanced;
        auto& editor = show (rig);
        auto* view = advanced ? editor.advancedView.get() : editor.simpleView.get();
        ASSERT_TRUE (view->isVisible());
        changeEveryParameter (rig);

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
        changeEveryParameter (rig);
        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        rig.editor.reset();
        pump (100);
        EXPECT_FALSE (allAtDefault (rig));
    }
}
