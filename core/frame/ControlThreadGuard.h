#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>

// Serialises the work a plug-in processor does off the audio thread.
//
// On Linux, JUCE's VST3 client runs timers and asynchronous updates on a message thread of
// its own until an editor joins the host's run loop, while the host calls activation,
// state, parameter changes and editor creation from threads of its own. Every non-audio
// entry point of the processor (prepareToPlay, releaseResources, state, presets, editor
// creation, order edits) holds lock() for its whole body, and so does the service the
// requests run. The audio thread never takes it.
//
// request() may be called on any thread, the audio thread included: it only raises a flag.
// A timer on the message thread runs the service under the lock when a request waits. The
// timer never waits for the lock: while a host call holds it, the request is tried again on
// the next tick. So a host call cannot stall the message thread, and JUCE's
// MessageManagerLock (which waits for the message thread) cannot deadlock against the lock.
// Code that holds the lock must not wait for the message thread either.
class ControlThreadGuard : private juce::Timer
{
public:
    using ScopedAccess = std::unique_lock<std::recursive_mutex>;

    ControlThreadGuard() = default;
    ~ControlThreadGuard() override;

    // Starts polling for requests; service runs on the message thread, under the lock.
    void start (std::function<void()> service, int pollMilliseconds);
    // Stops polling, then waits for a service that is running. The owner calls it first in
    // its destructor, before the members the service uses go.
    void stop();

    // Any non-audio thread. Recursive, so an entry point may call another.
    [[nodiscard]] ScopedAccess lock();
    // The lock only when it is free now; for periodic work that may skip a turn.
    [[nodiscard]] ScopedAccess tryLock();

    // Any thread: asks for the service. Lock-free, no allocation.
    void request() noexcept { requested.store (true); }

    // Any non-audio thread: runs the service now, under the lock, when a request waits.
    void serviceNow();

private:
    void timerCallback() override;
    void runIfRequested();

    std::recursive_mutex mutex;
    std::atomic<bool> requested { false };
    std::function<void()> service;

    JUCE_DECLARE_NON_COPYABLE (ControlThreadGuard)
};
