/*
 * Runs a requested service under a recursive lock, from a timer or directly. Both paths meet in
 * runIfRequested.
 */
#include "core/frame/ControlThreadGuard.h"

ControlThreadGuard::~ControlThreadGuard()
{
    stop();
}

void ControlThreadGuard::start (std::function<void()> serviceToRun, int pollMilliseconds)
{
    {
        const auto access = lock();
        service = std::move (serviceToRun);
    }
    // Polling begins only after the service is stored and the lock released.
    startTimer (pollMilliseconds);
}

void ControlThreadGuard::stop()
{
    stopTimer();
    const auto access = lock();
    // With no service left, a late serviceNow does nothing.
    service = nullptr;
}

ControlThreadGuard::ScopedAccess ControlThreadGuard::lock()
{
    return ScopedAccess (mutex);
}

ControlThreadGuard::ScopedAccess ControlThreadGuard::tryLock()
{
    return ScopedAccess (mutex, std::try_to_lock);
}

void ControlThreadGuard::serviceNow()
{
    const auto access = lock();
    runIfRequested();
}

void ControlThreadGuard::timerCallback()
{
    if (! requested.load())
        return;
    const auto access = tryLock();
    if (access.owns_lock())
        runIfRequested();
}

void ControlThreadGuard::runIfRequested()
{
    // The flag falls before the service runs, so a request made meanwhile survives.
    if (requested.exchange (false) && service != nullptr)
        service();
}
