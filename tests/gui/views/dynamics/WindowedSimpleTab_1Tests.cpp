/*
 * Opens the view on the desktop, triggers its Reset button and answers or abandons the dialog,
 * then reads the parameters back. Clicks and modal results travel through the message queue, so
 * each such step is followed by a short run of the dispatch loop before anything is checked. The
 * tests must therefore run on the message thread.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/dynamics/SimpleTab_1.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// The dynamics simple view's Reset through its real modal dialog, on a window of its own.
// These need a display; the test command runs them under Xvfb.
namespace
{
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

struct WindowedViewRig
{
    explicit WindowedViewRig (bool isExtra)
        : context (MainViewContexts::makeDynamics (harness.processor, isExtra))
    {
        view = std::make_unique<SimpleTab_1> (*context);
        view->setSize (190, 563);
        view->setDarkMode (true);
        view->addToDesktop (0);
        view->setVisible (true);
        pump (50);
    }

    juce::AlertWindow* openReset()
    {
        // triggerClick only posts the click, so the dialog does not exist until the loop has run.
        // The returned pointer does not own the dialog and must not be used once the view is gone.
        view->resetButton.triggerClick();
        pump (100);
        return view->alert.get();
    }

    ProcessorHarness harness;
    std::unique_ptr<DynamicsViewContext> context;
    std::unique_ptr<SimpleTab_1> view;
};

float defaultOf (ProcessorHarness& harness, const juce::String& id)
{
    const auto* parameter = harness.processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}
} // namespace

TEST (WindowedDynamicsSimpleView, ResetAsksAndYesResetsItsOwnSetOnly)
{
    struct Case
    {
        const char* name;
        bool isExtra;
        int answer;
    };
    for (const auto& c : { Case { "main, yes", false, 1 }, Case { "main, no", false, 0 },
                           Case { "extra, yes", true, 1 }, Case { "extra, no", true, 0 } })
    {
        SCOPED_TRACE (c.name);
        WindowedViewRig rig (c.isExtra);
        const auto& own = c.isExtra ? extraCompressorIds : mainCompressorIds;
        const auto& other = c.isExtra ? mainCompressorIds : extraCompressorIds;
        const auto& ownDeEsser = c.isExtra ? extraDeEsserIds : mainDeEsserIds;
        // Moved away from their defaults first, so that a reset and an untouched value can be told
        // apart.
        for (const auto* id : { &own.threshold, &other.threshold, &ownDeEsser.threshold })
            rig.harness.setParameter (*id, -30.0f);

        auto* alert = rig.openReset();
        ASSERT_NE (alert, nullptr);
        EXPECT_TRUE (alert->isCurrentlyModal());
        EXPECT_EQ (alert->getName(), "Confirm Reset");
        juce::StringArray buttons;
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button->getButtonText());
        EXPECT_EQ (buttons, juce::StringArray ({ "Yes", "No" }));

        // Ends the dialog with the result a button would give, 1 for Yes and 0 for No; the view's
        // reaction arrives while the loop runs.
        alert->exitModalState (c.answer);
        pump (100);
        // The compressor's default also serves for the de-esser's threshold below, so the Yes
        // cases rely on both thresholds having the same default.
        const auto expectOwn = c.answer == 1 ? defaultOf (rig.harness, own.threshold) : -30.0f;
        EXPECT_NEAR (rig.harness.getParameter (own.threshold), expectOwn, 1e-3f);
        EXPECT_NEAR (rig.harness.getParameter (ownDeEsser.threshold), expectOwn, 1e-3f);
        EXPECT_NEAR (rig.harness.getParameter (other.threshold), -30.0f, 1e-3f);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST (WindowedDynamicsSimpleView, AViewDestroyedWithItsResetOpenChangesNothing)
{
    WindowedViewRig rig (false);
    rig.harness.setParameter (mainCompressorIds.threshold, -30.0f);
    auto* alert = rig.openReset();
    ASSERT_NE (alert, nullptr);
    ASSERT_TRUE (alert->isCurrentlyModal());

    rig.view.reset();
    // Gives any callback still queued from the dialog the chance to run after the view is gone,
    // when it must neither reset the threshold nor leave a modal component behind.
    pump (100);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_NEAR (rig.harness.getParameter (mainCompressorIds.threshold), -30.0f, 1e-3f);
}
