#include "core/frame/ControlThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

// While a host call on another thread holds the lock, a request waits and the message
// thread keeps running; once the lock is free the next tick serves it, once.
TEST (ControlThreadGuard, ConcurrentHolderDefersTheServiceWithoutBlockingTheMessageThread)
{
    ControlThreadGuard guard;
    std::atomic<int> served { 0 };
    guard.start ([&] { ++served; }, 2);

    std::atomic<bool> holding { false }, release { false };
    std::thread host (
        [&]
        {
            const auto access = guard.lock();
            holding = true;
            while (! release.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        });
    while (! holding.load())
        std::this_thread::yield();

    guard.request();
    const auto start = std::chrono::steady_clock::now();
    runMessageLoop (50);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (2)) << "the message thread waited";
    EXPECT_EQ (served.load(), 0);
    EXPECT_FALSE (guard.tryLock().owns_lock());

    release = true;
    host.join();
    runMessageLoop (50);
    EXPECT_EQ (served.load(), 1);

    // Any thread may ask; serviceNow serves a waiting request at once, and nothing else.
    std::thread ([&] { guard.request(); }).join();
    guard.serviceNow();
    guard.serviceNow();
    EXPECT_EQ (served.load(), 2);

    guard.stop();
    guard.request();
    runMessageLoop (20);
    EXPECT_EQ (served.load(), 2) << "nothing runs after stop";
}
