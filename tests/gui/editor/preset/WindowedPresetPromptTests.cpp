/*
 * Opens the overwrite question as a real modal window, once per button, and checks its title, its
 * two buttons and the answer handed to the callback. The message loop is pumped after asking and
 * again after closing, since the test depends on work done between those calls.
 */
#include "gui/editor/preset/WindowPresetPrompts.h"

#include <gtest/gtest.h>

#include <optional>

// The overwrite question as a real modal window: needs a display (run under Xvfb).
TEST (WindowedPresetPrompts, OverwriteAsksConfirmOverwriteAndYesMeansReplace)
{
    struct Case
    {
        const char* name;
        int exitCode; // the framework's result: 1 for the first button, 0 for the last
        bool expected;
    };
    for (const auto& c : { Case { "Yes", 1, true }, Case { "No", 0, false } })
    {
        SCOPED_TRACE (c.name);
        WindowPresetPrompts prompts;
        std::optional<bool> answer;
        prompts.askToOverwrite ("Warm", [&answer] (bool replace) { answer = replace; });
        // Pumping for 100 ms lets the window become modal before it is looked up below.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Confirm Overwrite");
        ASSERT_EQ (alert->getNumButtons(), 2);
        juce::StringArray buttons;
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button->getButtonText());
        EXPECT_EQ (buttons, juce::StringArray ({ "Yes", "No" }));
        EXPECT_FALSE (answer.has_value()) << "nothing is decided while the question is open";

        // This stands in for a click. JUCE runs modal callbacks from the message loop, so the
        // answer arrives during the next pump and not here.
        alert->exitModalState (c.exitCode);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (*answer, c.expected);
    }
}
