#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Runs an FX view's page switch on the message thread: at once when asked there; asked on any
// other thread (host automation on the audio thread), it only raises a flag, which a short
// timer turns into the switch. Raising the flag neither locks nor allocates, where posting a
// message could. At most one switch is pending; it reads the choice when it runs, and none
// runs once the hop (and its view) is gone.
class PageSwitchHop : private juce::Timer
{
public:
    explicit PageSwitchHop (std::function<void()> switchPage);
    ~PageSwitchHop() override;

    void request();
    bool isPending() const { return pending.load(); }

    static constexpr int pollMilliseconds = 25;

private:
    void timerCallback() override;

    std::function<void()> switchPage;
    std::atomic<bool> pending { false };

    JUCE_DECLARE_NON_COPYABLE (PageSwitchHop)
};
