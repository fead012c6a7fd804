#pragma once

#include <atomic>

// Tells the audio thread that settings stored by another thread wait to be applied.
// Setters store their values first, then mark; the audio thread takes the flag at the start
// of a block and applies every value. Starts marked, so the first block applies all.
class ChangeFlag
{
public:
    void mark() noexcept { changed.store (true, std::memory_order_release); }
    // Stores one setting, then marks.
    template <typename Value>
    void store (std::atomic<Value>& setting, Value value) noexcept
    {
        setting.store (value);
        mark();
    }
    bool take() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }

private:
    std::atomic<bool> changed { true };
};
