#pragma once

// Timings the main processor's files share.
namespace ProcessorTimings
{
inline constexpr double masterGainRampSeconds = 0.01;
inline constexpr double bypassFadeSeconds = 0.02;

// Upper bound of the chain's latency: the high-quality tuner, two harmony or amplifier FX
// sections, two look-aheads and two oversamplers stay well below a quarter of a second at
// any rate; one second leaves room for every setting.
inline constexpr double maximumChainLatencySeconds = 1.0;
} // namespace ProcessorTimings
