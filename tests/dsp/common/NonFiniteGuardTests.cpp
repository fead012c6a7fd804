/*
 * Places one special float at each position of short runs and checks both guard functions on the
 * same data. The search runs first, because zeroing rewrites the samples. Each run is then
 * compared with a copy taken before zeroing, so a changed neighbour is noticed as well as a missed
 * value.
 */
#include "dsp/common/NonFiniteGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// One special value at every position of runs of assorted lengths (whole vectors and tails):
// NaN and both infinities are found and only they become 0; the largest finite values,
// negative zero and subnormals are finite and stay as they are.
TEST (NonFiniteGuard, FindsAndZeroesOnlyNaNAndInfinities)
{
    using limits = std::numeric_limits<float>;
    struct Case
    {
        const char* name;
        float value;
        bool finite;
    };
    const Case cases[] = {
        { "NaN", limits::quiet_NaN(), false },
        { "negative NaN", -limits::quiet_NaN(), false },
        { "signalling NaN", limits::signaling_NaN(), false },
        { "infinity", limits::infinity(), false },
        { "minus infinity", -limits::infinity(), false },
        { "largest", limits::max(), true },
        { "most negative", -limits::max(), true },
        { "negative zero", -0.0f, true },
        { "subnormal", -limits::denorm_min(), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const int length : { 1, 3, 4, 7, 8, 9, 16, 31, 33 })
            for (int at = 0; at < length; ++at)
            {
                // The filler repeats -0.5, -0.25, 0, 0.25, 0.5, all finite, so the special value
                // alone decides the result.
                std::vector<float> samples ((size_t) length);
                for (int i = 0; i < length; ++i)
                    samples[(size_t) i] = 0.25f * (float) (i % 5) - 0.5f;
                samples[(size_t) at] = c.value;
                const auto before = samples;

                ASSERT_EQ (NonFiniteGuard::containsNonFinite (samples.data(), samples.size()), ! c.finite)
                    << "length " << length << " at " << at;
                // Zeroing also reports whether it found something, and has to agree with the
                // search.
                ASSERT_EQ (NonFiniteGuard::zeroNonFinite (samples.data(), samples.size()), ! c.finite);
                for (int i = 0; i < length; ++i)
                {
                    // Where the value is not finite the expected result is 0, so a NaN is never
                    // compared with itself, which would fail.
                    const auto expected = i == at && ! c.finite ? 0.0f : before[(size_t) i];
                    ASSERT_EQ (samples[(size_t) i], expected) << "length " << length << " at " << at;
                    // -0 and 0 compare equal, so the sign is checked separately: negative zero
                    // must keep it, and a replaced value must be positive zero.
                    ASSERT_EQ (std::signbit (samples[(size_t) i]), std::signbit (expected));
                }
            }
    }
    // An empty run may come with a null pointer.
    EXPECT_FALSE (NonFiniteGuard::containsNonFinite (nullptr, 0));
}
