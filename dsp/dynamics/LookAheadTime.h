#pragma once

// Whole samples of a look-ahead time, truncated toward zero. Computed in double so that
// 5 ms is exactly 240 samples at 48 kHz (a float 0.005 gives 239.99999, one short) and
// every user of the look-ahead (delay, smoother, reported latency) agrees.
namespace LookAheadTime
{
constexpr double seconds = 0.005;

inline int samplesFor (double timeSeconds, double sampleRate) noexcept
{
    const auto samples = timeSeconds * sampleRate;
    return samples > 0.0 ? (int) samples : 0;
}
} // namespace LookAheadTime
