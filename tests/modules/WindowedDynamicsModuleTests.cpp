/*
 * Runs the Reset question of the Dynamics module for both views in a desktop window. Parameters
 * are moved off their defaults, then "No" must keep them and "Yes" must restore them. Clicks and
 * answers take effect through the message loop, hence the pump after each.
 */
#include "modules/dynamics/DynamicsModule.h"
#include "tests/modules/ModuleEditorRig.h"

#include <gtest/gtest.h>

// The Dynamics module's editor in a real window, for its modal Reset question. These need a
// display; the test command runs them under Xvfb.
namespace
{
// Works on normalised values and moves each by at least 0.4: a default of 0.5 goes to 0.9, one of
// 0.6 to 0.1.
void changeEveryParameter (ModuleEditorRig& rig)
{
    for (auto* parameter : rig.processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    // Both bypasses stay off, so Reset can be pressed.
    rig.setParameter ("compressorBypass", 0.0f);
    rig.setParameter ("deEsserBypass", 0.0f);
    pump (20);
}

// Returns a count, so a partial reset shows up. The tolerance absorbs float rounding.
int parametersOffDefault (ModuleEditorRig& rig)
{
    int count = 0;
    for (auto* parameter : rig.processor.getParameters())
        if (std::abs (parameter->getValue() - parameter->getDefaultValue()) > 1e-4f)
            ++count;
    return count;
}
} // namespace

TEST (WindowedDynamicsModule, ResetAsksFirstAndYesResetsAllThirteenInBothViews)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        ModuleEditorRig rig (DynamicsModule::product());
        rig.processor.uiState = ! advanced;
        auto& editor = rig.open();
        editor.setVisible (true);
        editor.addToDesktop (0);
        pump (100);
        auto* view = advanced ? editor.advancedView.get() : editor.simpleView.get();
        ASSERT_TRUE (view->isVisible());
        changeEveryParameter (rig);
        // Thirteen less the two bypasses, which were put back to 0.
        ASSERT_EQ (parametersOffDefault (rig), 11);

        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        EXPECT_EQ (view->alert->getName(), "Confirm Reset");
        EXPECT_EQ (view->alert->getNumButtons(), 2);
        EXPECT_TRUE (view->alert->isCurrentlyModal());

        view->alert->exitModalState (0);
        pump (100);
        // The pointer must clear, so that the next non-null alert is a new question.
        EXPECT_EQ (view->alert, nullptr);
        EXPECT_EQ (parametersOffDefault (rig), 11);

        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        view->alert->exitModalState (1);
        pump (100);
        EXPECT_EQ (parametersOffDefault (rig), 0);
    }
}
