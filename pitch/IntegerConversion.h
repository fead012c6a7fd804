#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Float to int conversions that never invoke undefined behaviour: values a setting or a
// product can produce (NaN, infinities, huge numbers) land on defined results. Also the
// small integer helpers the pitch engines share.
namespace ZELaudio::IntegerConversion
{
// True when value lies in the int range (NaN and infinities do not).
inline bool isWithinIntRange (float value) noexcept
{
    return value >= -2147483648.0f && value < 2147483648.0f;
}

// Truncates toward zero; NaN gives 0, values beyond the int range give its ends.
inline int truncateSaturating (float value) noexcept
{
    if (std::isnan (value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int> (value);
}

// Rounds halves away from zero, then saturates as truncateSaturating does.
inline int roundSaturating (float value) noexcept
{
    return truncateSaturating (std::round (value));
}

// Rounds halves away from zero; nothing when the result is not a representable int.
inline std::optional<int> roundIfRepresentable (float value) noexcept
{
    const auto rounded = std::round (value);
    if (! isWithinIntRange (rounded))
        return std::nullopt;
    return static_cast<int> (rounded);
}

// value + 1, staying at the largest int.
inline int incrementSaturating (int value) noexcept
{
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

// The smallest power of two at least value (1 for values up to 1).
inline std::int64_t powerOfTwoAtLeast (std::int64_t value) noexcept
{
    std::int64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// Two's-complement view of a wrapping 32-bit sum.
inline std::int32_t asSigned (std::uint32_t value) noexcept
{
    return static_cast<std::int32_t> (value);
}
} // namespace ZELaudio::IntegerConversion
