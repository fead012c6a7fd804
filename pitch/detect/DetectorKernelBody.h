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
// Sum of (a[j] - b[j])^2 into sum: two sets of lanes a step, then one, then one by one.
// With stopEarly, true as soon as a partial sum, every 8 sets of lanes, is above threshold
// (sum then unset): the same additions in the same order, and a partial sum of non-negative
// terms is never above the whole (rounding is monotonic), so the answer is the whole sum's.
template <typename Ops, bool stopEarly>
bool accumulateDifference (const float* a, const float* b, int n, double threshold, float& sum) noexcept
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
        if (stopEarly && (double) Ops::sum (Ops::add (difference, difference2)) > threshold)
            return true;
    }
    for (; j + w <= n; j += w)
    {
        const auto dv = Ops::sub (Ops::load (a + j), Ops::load (b + j));
        difference = Ops::add (difference, Ops::mul (dv, dv));
    }
    sum = Ops::sum (Ops::add (difference, difference2));
    for (; j < n; ++j)
        sum += (a[j] - b[j]) * (a[j] - b[j]);
    return false;
}

template <typename Ops>
float estimateDifferenceWith (const float* a, const float* b, int n) noexcept
{
    float sum = 0.0f;
    accumulateDifference<Ops, false> (a, b, n, 0.0, sum);
    return sum;
}

// Whether (double) estimateDifferenceWith (a, b, n) > threshold, stopping early where it can.
template <typename Ops>
bool differenceExceedsWith (const float* a, const float* b, int n, double threshold) noexcept
{
    float sum = 0.0f;
    return accumulateDifference<Ops, true> (a, b, n, threshold, sum) || (double) sum > threshold;
}
} // namespace
} // namespace ZELaudio
