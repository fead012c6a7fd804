#pragma once

#include <cstdint>

namespace ZELaudio
{
// One measured lag: the scaled integer energy of 2 x lag samples, the correlation of the
// last lag samples with the lag before them, and their scaled squared difference.
// Sums wrap at 32 bits; lag is in host-rate samples.
struct PeriodCandidate
{
    std::int32_t energy = 0;
    std::int32_t correlation = 0;
    std::int32_t difference = 0; // energy - 2 x correlation
    std::int32_t lag = 0;
};
} // namespace ZELaudio
