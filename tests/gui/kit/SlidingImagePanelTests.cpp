/*
 * Drives the carousel from both sides: button clicks must change the bound parameter, and
 * parameter changes must move the carousel. Each test builds its own parameter state and creates
 * the carousel after it, so the carousel is destroyed first. Clicks and changes made on another
 * thread take effect through the message loop, which is why the tests run it briefly before
 * checking the index.
 */
#include "gui/kit/carousel/SlidingImagePanel.h"
#include "tests/support/ParameterStateOwner.h"

#include <gtest/gtest.h>

#include <thread>

// The picture carousel against a parameter state of its own.
namespace
{
// Four choices give the arrows room to wrap in both directions; the single choice covers the case
// where next and previous are the same entry. Both start at index 0.
juce::AudioProcessorValueTreeState::ParameterLayout carouselLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "four", 1 }, "Four",
                                                         juce::StringArray { "Room", "hall", "Plate", "Cave" }, 0));
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "one", 1 }, "One",
                                                         juce::StringArray { "Only" }, 0));
    return l;
}

struct StateOwner : ParameterStateOwner
{
    StateOwner() : ParameterStateOwner (carouselLayout()) {}

    juce::AudioParameterChoice& choice (const char* id)
    {
        // The id must name a choice parameter of the layout above: the cast result is dereferenced
        // unchecked.
        return *dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id));
    }
};

void click (juce::Button& button)
{
    // triggerClick only posts the click, so the button's handler has not run until the message
    // loop has been given a moment.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
} // namespace

TEST (SlidingImagePanel, ArrowsWrapBothWaysAndWriteTheParameter)
{
    StateOwner owner;
    SlidingImagePanel carousel ({}, owner.state);
    carousel.setSize (160, 110);
    auto& four = owner.choice ("four");
    carousel.bindChoiceParameter (four);

    // From index 0 the left arrow wraps to 3, and the right arrow then wraps from 3 back to 0. The
    // parameter is compared as well, since a carousel that moved alone would leave the state
    // behind.
    click (carousel.leftArrowButton);
    EXPECT_EQ (carousel.getCurrentIndex(), 3);
    EXPECT_EQ (four.getIndex(), 3);
    click (carousel.rightArrowButton);
    EXPECT_EQ (carousel.getCurrentIndex(), 0);
    EXPECT_EQ (four.getIndex(), 0);

    // One choice: either arrow keeps it.
    carousel.bindChoiceParameter (owner.choice ("one"));
    click (carousel.rightArrowButton);
    click (carousel.leftArrowButton);
    EXPECT_EQ (carousel.getCurrentIndex(), 0);
}

TEST (SlidingImagePanel, FollowsItsParameterFromAnyThreadAndOnlyTheBoundOne)
{
    StateOwner owner;
    SlidingImagePanel carousel ({}, owner.state);
    auto& four = owner.choice ("four");
    carousel.bindChoiceParameter (four);

    // A change made on the message thread shows at once, with no loop run in between.
    // convertTo0to1 is needed because the host call takes a normalised value: index 2 of 0 to 3
    // becomes 2 / 3.
    four.setValueNotifyingHost (four.convertTo0to1 (2.0f));
    EXPECT_EQ (carousel.getCurrentIndex(), 2);

    std::thread host ([&four] { four.setValueNotifyingHost (four.convertTo0to1 (1.0f)); });
    // Joining first guarantees that the change has been made; the loop then delivers whatever the
    // other thread left for the message thread.
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    EXPECT_EQ (carousel.getCurrentIndex(), 1);

    // Rebound: the first parameter no longer moves it.
    carousel.bindChoiceParameter (owner.choice ("one"));
    four.setValueNotifyingHost (four.convertTo0to1 (3.0f));
    EXPECT_EQ (carousel.getCurrentIndex(), 0);

    // Gone with a repaint still waiting: nothing reaches it afterwards.
    {
        SlidingImagePanel doomed ({}, owner.state);
        doomed.bindChoiceParameter (four);
        // The change comes from another thread and the loop is not run before the scope ends, so
        // the carousel is destroyed with its update pending. Running the loop and changing the
        // parameter once more then exercises both ways a stale callback could arrive.
        std::thread later ([&four] { four.setValueNotifyingHost (four.convertTo0to1 (0.0f)); });
        later.join();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    four.setValueNotifyingHost (four.convertTo0to1 (2.0f));
    EXPECT_EQ (four.getIndex(), 2);
}

TEST (SlidingImagePanel, DisabledShowsTheVeilOnly)
{
    StateOwner owner;
    juce::Image picture (juce::Image::ARGB, 8, 8, true);
    picture.clear (picture.getBounds(), juce::Colours::red);
    SlidingImagePanel carousel ({ picture }, owner.state);
    carousel.setSize (160, 110);
    carousel.bindChoiceParameter (owner.choice ("four"));
    carousel.setDarkMode (true);

    // Each call takes a fresh snapshot, so it reflects the enabled state at that moment. The point
    // (80, 40) lies between the arrows, which cover 30 px at either side of the 160.
    const auto centre = [&carousel]
    { return carousel.createComponentSnapshot (carousel.getLocalBounds()).getPixelAt (80, 40); };
    EXPECT_EQ (centre(), juce::Colours::red);
    // Arrows off alone (a bypassed view's) leave the picture drawn.
    carousel.leftArrowButton.setEnabled (false);
    carousel.rightArrowButton.setEnabled (false);
    EXPECT_EQ (centre(), juce::Colours::red);
    carousel.setEnabled (false);
    EXPECT_EQ (centre().getARGB(), 0xFF1F2229u);

    // Inside a disabled parent too.
    carousel.setEnabled (true);
    juce::Component parent;
    parent.addAndMakeVisible (carousel);
    // The carousel's own flag stays on here; a JUCE component counts as disabled when a parent is,
    // and the veil must follow that combined state.
    parent.setEnabled (false);
    EXPECT_EQ (centre().getARGB(), 0xFF1F2229u);
    parent.removeChildComponent (&carousel);
}

TEST (SlidingImagePanel, ArrowsTakeThirtyPixelsAtEachSideAndTheLeftOneFirst)
{
    StateOwner owner;
    SlidingImagePanel carousel ({}, owner.state);
    struct Case
    {
        int width;
        juce::Rectangle<int> left, right;
    };
    // The left arrow takes up to 30 px and the right one gets up to 30 of what remains. At 45 that
    // leaves 15, at 30 nothing, and at 20 the left arrow shrinks too, so the two never overlap.
    const Case cases[] = { { 160, { 0, 0, 30, 110 }, { 130, 0, 30, 110 } },
                           { 45, { 0, 0, 30, 110 }, { 30, 0, 15, 110 } },
                           { 30, { 0, 0, 30, 110 }, { 30, 0, 0, 110 } },
                           { 20, { 0, 0, 20, 110 }, { 20, 0, 0, 110 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        carousel.setSize (c.width, 110);
        EXPECT_EQ (carousel.leftArrowButton.getBounds(), c.left);
        EXPECT_EQ (carousel.rightArrowButton.getBounds(), c.right);
    }
}
