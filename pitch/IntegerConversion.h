#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Float to int conversions that never invoke undefined behaviour: values a setting or a
// product can produce (NaN, infinities, huge numbers) land on defined results.
namespace ZELaudio::IntegerConversion
{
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
    if (! std::isfinite (rounded) || rounded >= 2147483648.0f || rounded < -2147483648.0f)
        return std::nullopt;
    return static_cast<int> (rounded);
}

// Two's-complement view of a wrapping 32-bit sum.
inline std::int32_t asSigned (std::uint32_t value) noexcept
{
    return static_cast<std::int32_t> (value);
}
} // namespace ZELaudio::IntegerConversion
