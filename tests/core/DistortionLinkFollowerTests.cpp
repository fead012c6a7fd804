/*
 * Checks that a change to the drive or the link leaves a request pending, and that servicing it
 * sets the output to minus the drive. Three tests go through a whole processor and call its
 * service directly. Another sends automation from a second thread and lets the message loop run
 * the processor's timer. The last builds the follower on a bare parameter state, where it can
 * count the requests and record what the host is told.
 */
#include "core/frame/DistortionLinkFollower.h"
#include "core/params/DistortionParameters.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ParameterStateOwner.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// The distortion's output follows its drive while the In/Out link is on, with no editor open.
namespace
{
const DistortionIds& idsOf (bool isExtra)
{
    return isExtra ? extraDistortionIds : mainDistortionIds;
}

// Records the gestures and value changes a host would see.
struct HostProbe : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.add (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.add (index); }

    // Indices are appended in order, repeats included, so comparing begun or ended with a
    // one-element array proves that there was exactly one gesture.
    juce::Array<int> changed, begun, ended;
};
} // namespace

TEST (DistortionLinkFollower, LinkedOutputIsMinusTheDriveInItsOwnSetOnly)
{
    struct Case
    {
        bool isExtra;
        float drive;
    };
    for (const auto& c : { Case { false, 6.0f }, Case { false, 12.0f }, Case { false, 24.0f }, Case { true, 6.0f },
                           Case { true, 12.0f } })
    {
        SCOPED_TRACE (juce::String (c.isExtra ? "extra" : "main") + " drive " + juce::String (c.drive));
        // Each case gets a new processor and never sets the link, so the test also relies on the
        // link being on, and both outputs being 0, from the start.
        ProcessorHarness harness;
        const auto& own = idsOf (c.isExtra);
        const auto& twin = idsOf (! c.isExtra);
        harness.setParameter (own.drive, c.drive);
        harness.processor.serviceAsyncRequests();
        EXPECT_NEAR (harness.getParameter (own.output), -c.drive, 1e-3f);
        EXPECT_NEAR (harness.getParameter (twin.output), 0.0f, 1e-3f);

        // Back to no drive: the output comes back to 0 too.
        harness.setParameter (own.drive, 0.0f);
        harness.processor.serviceAsyncRequests();
        EXPECT_NEAR (harness.getParameter (own.output), 0.0f, 1e-3f);
    }
}

TEST (DistortionLinkFollower, LinkOffLeavesTheOutputAloneAndSwitchingItOnCatchesUp)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        ProcessorHarness harness;
        const auto& ids = idsOf (isExtra);
        // The link goes off before the drive moves. The output's 5 differs from both 0 and -10, so
        // a follower that acted anyway would show.
        harness.setParameter (ids.link, 0.0f);
        harness.setParameter (ids.output, 5.0f);
        harness.setParameter (ids.drive, 10.0f);
        harness.processor.serviceAsyncRequests();
        EXPECT_NEAR (harness.getParameter (ids.output), 5.0f, 1e-3f);

        // The drive does not change again, so the switch itself has to raise the request and pick
        // up the drive of 10 set earlier.
        harness.setParameter (ids.link, 1.0f);
        harness.processor.serviceAsyncRequests();
        EXPECT_NEAR (harness.getParameter (ids.output), -10.0f, 1e-3f);
    }
}

TEST (DistortionLinkFollower, ConcurrentDriveAutomationOnlyFlagsAndTheMessageThreadFollows)
{
    ProcessorHarness harness;
    auto* drive = harness.processor.apvts.getParameter (mainDistortionIds.drive);
    ASSERT_NE (drive, nullptr);

    // As host automation on the audio thread while the message thread runs its timers: the
    // follower's part allocates nothing there, and the output ends on the last drive.
    long allocations = -1;
    std::atomic<bool> done { false };
    std::thread automation (
        [&]
        {
            // The values are gathered before the scope opens, because growing the array allocates.
            // step % 7 takes the drive through 0, 4, 8 and so on up to 24; step 200 gives 200 % 7
            // = 4, a drive of 16, so the 12 added after the loop is a real last change.
            juce::Array<float> targets;
            for (int step = 0; step <= 200; ++step)
                targets.add (drive->convertTo0to1 (24.0f * (float) (step % 7) / 6.0f));
            targets.add (drive->convertTo0to1 (12.0f));
            AllocationScope scope;
            for (const auto target : targets)
            {
                drive->setValueNotifyingHost (target);
                // With 202 targets the pauses add up to at least 40 ms, which gives the message
                // thread's timers time to run between the changes.
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
            // Written before the thread ends and read only after the join, so a plain long is
            // enough. Its starting value of -1 would fail the check for 0 if this line were never
            // reached.
            allocations = scope.allocations();
            done = true;
        });
    // Joining straight away would block the message thread, and no timer could run alongside the
    // automation.
    while (! done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    automation.join();
    EXPECT_EQ (allocations, 0);

    // No editor: the processor's own timer on the message thread brings the output in line.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (harness.processor.mainDistortionLink.isPending());
    EXPECT_NEAR (harness.getParameter (mainDistortionIds.output), -12.0f, 1e-3f);
}

TEST (DistortionLinkFollower, ANonMessageThreadChangeWaitsForTheService)
{
    ProcessorHarness harness;
    std::thread automation ([&] { harness.setParameter (extraDistortionIds.drive, 6.0f); });
    automation.join();
    // The message loop does not run between the join and these checks, so no timer can serve the
    // change first.
    EXPECT_TRUE (harness.processor.extraDistortionLink.isPending());
    EXPECT_NEAR (harness.getParameter (extraDistortionIds.output), 0.0f, 1e-3f);
    harness.processor.serviceAsyncRequests();
    EXPECT_NEAR (harness.getParameter (extraDistortionIds.output), -6.0f, 1e-3f);
}

TEST (DistortionLinkFollower, WorksOnAnyParameterStateAndTellsTheHostOneGesture)
{
    ParameterLayout layout;
    DistortionParameters::addGroup (layout, mainDistortionIds, "distortion", "Distortion");
    ParameterStateOwner owner (std::move (layout));
    // Declared before the follower, whose callback holds a reference to it, so it outlives the
    // follower.
    int requests = 0;
    DistortionLinkFollower follower (owner.state, mainDistortionIds, [&requests] { ++requests; });
    HostProbe host;
    owner.addListener (&host);

    auto* drive = owner.state.getParameter (mainDistortionIds.drive);
    auto* output = owner.state.getParameter (mainDistortionIds.output);
    drive->setValueNotifyingHost (drive->convertTo0to1 (12.0f));
    EXPECT_EQ (requests, 1);
    EXPECT_TRUE (follower.isPending());

    // Drops the drive's own change, so that what is recorded from here on comes from the service.
    host.changed.clear();
    follower.service();
    EXPECT_FALSE (follower.isPending());
    EXPECT_NEAR (output->convertFrom0to1 (output->getValue()), -12.0f, 1e-3f);
    const auto outputIndex = output->getParameterIndex();
    EXPECT_EQ (host.begun, juce::Array<int> { outputIndex });
    EXPECT_EQ (host.ended, juce::Array<int> { outputIndex });
    EXPECT_TRUE (host.changed.contains (outputIndex));

    // Nothing waiting: a user's own output setting stays.
    output->setValueNotifyingHost (output->convertTo0to1 (3.0f));
    // The drive is still 12, so a service that worked the output out again without a request would
    // put -12 back.
    follower.service();
    EXPECT_NEAR (output->convertFrom0to1 (output->getValue()), 3.0f, 1e-3f);
    // The probe is declared after the owner and so destroyed first; left registered, it would
    // leave the owner with a dangling listener.
    owner.removeListener (&host);
}
