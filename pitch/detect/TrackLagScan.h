#pragma once

#include "pitch/detect/DetectorKernels.h"

#include <cstdint>
#include <cstdlib>

// Scalar pieces of the track step's scan, shared by every kernel set. Included before any
// target pragma, so they are built for the baseline and have internal linkage.
namespace ZELaudio
{
namespace TrackLagScan
{
// True when silenceBound x (lag + 1) stays inside 32 bits for every lag of the scan, so
// vector lanes can hold the bounds.
static inline bool boundsFitLanes (const DetectorKernels::TrackLags& lags) noexcept
{
    return (std::int64_t) std::abs (lags.silenceBound) * (lags.firstLag + lags.count) < 2147483647;
}

// Folds lane results (each lane's smallest accepted difference and the first index that
// had it, -1 for none) into best: the smallest value, the first index on ties.
static inline void takeLanes (DetectorKernels::TrackBest& best, const float* values, const std::int32_t* indices,
                              int numLanes) noexcept
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        if (indices[lane] < 0)
            continue;
        if (best.index < 0 || values[lane] < best.difference
            || (values[lane] == best.difference && indices[lane] < best.index))
            best = { indices[lane], values[lane] };
    }
}

// The lags from index `from` on, one by one, into best (whose index is below from).
static inline DetectorKernels::TrackBest scanFrom (const DetectorKernels::TrackLags& lags, int from,
                                                   DetectorKernels::TrackBest best) noexcept
{
    for (int i = from; i < lags.count; ++i)
    {
        const auto lag = lags.firstLag + i;
        const auto energy = (std::int32_t) (std::uint32_t) (lags.newest - lags.older[-2 * i]);
        const auto difference = (float) (std::int32_t) ((std::uint32_t) energy - 2u * lags.correlations[i]);
        if (lags.threshold * (float) energy >= difference
            && (std::int64_t) energy - lags.silenceSlack >= lags.silenceBound * (std::int64_t) lag
            && (best.index < 0 || difference < best.difference))
            best = { i, difference };
    }
    return best;
}

// The scan of the lags from index `from` on by another set, folded into best.
static inline DetectorKernels::TrackBest scanRestWith (const DetectorKernels& kernels,
                                                       const DetectorKernels::TrackLags& lags, int from,
                                                       DetectorKernels::TrackBest best) noexcept
{
    if (from >= lags.count)
        return best;
    auto rest = lags;
    rest.correlations += from;
    rest.older -= 2 * from;
    rest.firstLag += from;
    rest.count -= from;
    const auto tail = kernels.scanTrackLags (rest);
    if (tail.index >= 0 && (best.index < 0 || tail.difference < best.difference))
        best = { tail.index + from, tail.difference };
    return best;
}
} // namespace TrackLagScan
} // namespace ZELaudio
