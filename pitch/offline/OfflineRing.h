#pragma once

#include "pitch/IntegerConversion.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZELaudio
{
// A ring of a power-of-two size addressed by a running 64-bit position (negative
// positions wrap like any other). Sized once, on the message thread.
template <typename Value> class OfflineRing
{
public:
    // capacity: the smallest number of positions the ring must hold.
    void allocate (std::int64_t capacity)
    {
        const auto size = IntegerConversion::powerOfTwoAtLeast (capacity);
        values.assign ((size_t) size, Value {});
        mask = (std::uint64_t) size - 1;
    }

    void clear() noexcept { std::fill (values.begin(), values.end(), Value {}); }

    Value& at (std::int64_t position) noexcept { return values[(size_t) ((std::uint64_t) position & mask)]; }
    const Value& at (std::int64_t position) const noexcept
    {
        return values[(size_t) ((std::uint64_t) position & mask)];
    }

    int size() const noexcept { return (int) values.size(); }

private:
    std::vector<Value> values;
    std::uint64_t mask = 0;
};
} // namespace ZELaudio
