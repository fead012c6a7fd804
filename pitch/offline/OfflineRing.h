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
    // The values of a ring of the same size (no allocation).
    void copyFrom (const OfflineRing& other) noexcept
    {
        if (other.values.size() == values.size())
            std::copy (other.values.begin(), other.values.end(), values.begin());
    }

    Value& at (std::int64_t position) noexcept { return values[(size_t) ((std::uint64_t) position & mask)]; }
    const Value& at (std::int64_t position) const noexcept
    {
        return values[(size_t) ((std::uint64_t) position & mask)];
    }

    int size() const noexcept { return (int) values.size(); }
    // For reads of several positions at once: entry (position & mask).
    const Value* data() const noexcept { return values.data(); }
    Value* data() noexcept { return values.data(); }
    std::uint64_t getMask() const noexcept { return mask; }

    // count values from position first on, oldest first, into destination (count at most size()).
    void copyOut (std::int64_t first, int count, Value* destination) const noexcept
    {
        const auto start = (size_t) ((std::uint64_t) first & mask);
        const auto untilEnd = std::min ((size_t) count, values.size() - start);
        std::copy (values.begin() + (std::ptrdiff_t) start, values.begin() + (std::ptrdiff_t) (start + untilEnd),
                   destination);
        std::copy (values.begin(), values.begin() + (std::ptrdiff_t) ((size_t) count - untilEnd),
                   destination + untilEnd);
    }

private:
    std::vector<Value> values;
    std::uint64_t mask = 0;
};
} // namespace ZELaudio
