#include "gui/editor/views/MainTab.h"
#include "gui/views/distortion/AdvancedTab_3.h"
#include "gui/views/distortion/SimpleTab_3.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// Reset's confirmation in a real window: its question, both answers, and a view that goes
// while the question is open. Needs a display; the test command runs it under Xvfb.
namespace
{
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

template <typename View>
std::unique_ptr<SectionView> shownView (ProcessorHarness& harness, bool isExtra)
{
    auto view = std::make_unique<MainTab<View>> (harness.processor, isExtra);
    view->setSize (190, 563);
    view->setDarkMode (true);
    view->setVisible (true);
    view->addToDesktop (0);
    pump (50);
    return view;
}

using ViewMaker = std::unique_ptr<SectionView> (*) (ProcessorHarness&, bool);
} // namespace

TEST (WindowedDistortionReset, AsksFirstAppliesYesOnlyAndIgnoresAnAnswerAfterTheViewWent)
{
    struct Case
    {
        const char* name;
        ViewMaker make;
        bool isExtra;
    };
    for (const auto& c : { Case { "simple, main", shownView<SimpleTab_3>, false },
                           Case { "advanced, extra", shownView<AdvancedTab_3>, true } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness;
        const auto& ids = c.isExtra ? extraDistortionIds : mainDistortionIds;
        harness.setParameter (ids.link, 0.0f);
        harness.setParameter (ids.drive, 9.0f);
        auto view = c.make (harness, c.isExtra);

        for (const auto answer : { 0, 1 })
        {
            view->resetButton.triggerClick();
            pump (100);
            ASSERT_NE (view->alert, nullptr);
            EXPECT_TRUE (view->alert->isCurrentlyModal());
            EXPECT_EQ (view->alert->getName(), "Confirm Reset");
            view->alert->exitModalState (answer);
            pump (100);
            EXPECT_NEAR (harness.getParameter (ids.drive), answer == 1 ? 0.0f : 9.0f, 1e-3f);
            EXPECT_NEAR (harness.getParameter (ids.link), answer == 1 ? 1.0f : 0.0f, 1e-3f);
        }

        // Gone with the question open: nothing is reset and nothing calls back into it.
        harness.setParameter (ids.drive, 9.0f);
        view->resetButton.triggerClick();
        pump (100);
        ASSERT_NE (view->alert, nullptr);
        view.reset();
        pump (100);
        EXPECT_NEAR (harness.getParameter (ids.drive), 9.0f, 1e-3f);
    }
}
