/*
 * Polls a flag for as long as the object lives and leads both routes, the direct call and the
 * flag, into the same callback.
 */
#include "gui/views/fx/PageSwitchHop.h"

PageSwitchHop::PageSwitchHop (std::function<void()> switchPageFunction)
    : switchPage (std::move (switchPageFunction))
{
    startTimer (pollMilliseconds);
}

PageSwitchHop::~PageSwitchHop()
{
    stopTimer();
}

void PageSwitchHop::request()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Cleared before the switch: an older request is not run twice, and one raised during the
        // switch waits for the next tick.
        pending = false;
        switchPage();
    }
    else
    {
        pending = true;
    }
}

void PageSwitchHop::timerCallback()
{
    // Reads and clears in one step, so a request arriving just after it is kept for the next tick.
    if (pending.exchange (false))
        switchPage();
}
