#pragma once

// Loops shared by the detector's kernel sets, written once over a set's vector operations:
// Ops gives Vector, floats (lanes), zero, load, sub, mul, add and sum (of the lanes).
// Included by each set's source after its target pragma; Ops types have internal linkage,
// so every instantiation stays with its set.
#include <algorithm>

namespace ZELaudio
{
namespace
{
// Sum of (a[j] - b[j])^2: two sets of lanes a step, then one, then one by one.
template <typename Ops>
float estimateDifferenceWith (const float* a, const float* b, int n) noexcept
{
    constexpr int w = Ops::floats;
    auto difference = Ops::zero(), difference2 = Ops::zero();
    int j = 0;
    for (; j + 2 * w <= n; j += 2 * w)
    {
        const auto dv = Ops::sub (Ops::load (a + j), Ops::load (b + j));
        const auto dv2 = Ops::sub (Ops::load (a + j + w), Ops::load (b + j + w));
        difference = Ops::add (difference, Ops::mul (dv, dv));
        difference2 = Ops::add (difference2, Ops::mul (dv2, dv2));
    }
    for (; j + w <= n; j += w)
    {
        const auto dv = Ops::sub (Ops::load (a + j), Ops::load (b + j));
        difference = Ops::add (difference, Ops::mul (dv, dv));
    }
    auto sum = Ops::sum (Ops::add (difference, difference2));
    for (; j < n; ++j)
        sum += (a[j] - b[j]) * (a[j] - b[j]);
    return sum;
}

// Whether (double) estimateDifferenceWith (a, b, n) > threshold, stopping once a partial
// sum, every 8 sets of lanes, is above it: the same additions in the same order, and a
// partial sum of non-negative terms is never above the whole (rounding is monotonic), so
// the answer is the same.
template <typename Ops>
bool differenceExceedsWith (const float* a, const float* b, int n, double threshold) noexcept
{
    constexpr int w = Ops::floats;
    auto difference = Ops::zero(), difference2 = Ops::zero();
    int j = 0;
    while (j + 2 * w <= n)
    {
        const auto stop = std::min (n - 2 * w, j + 6 * w);
        for (; j <= stop; j += 2 * w)
        {
            const auto dv = Ops::sub (Ops::load (a + j), Ops::load (b + j));
            const auto dv2 = Ops::sub (Ops::load (a + j + w), Ops::load (b + j + w));
            difference = Ops::add (difference, Ops::mul (dv, dv));
            difference2 = Ops::add (difference2, Ops::mul (dv2, dv2));
        }
        if ((double) Ops::sum (Ops::add (difference, difference2)) > threshold)
            return true;
    }
    for (; j + w <= n; j += w)
    {
        const auto dv = Ops::sub (Ops::load (a + j), Ops::load (b + j));
        difference = Ops::add (difference, Ops::mul (dv, dv));
    }
    auto sum = Ops::sum (Ops::add (difference, difference2));
    for (; j < n; ++j)
        sum += (a[j] - b[j]) * (a[j] - b[j]);
    return (double) sum > threshold;
}
} // namespace
} // namespace ZELaudio
