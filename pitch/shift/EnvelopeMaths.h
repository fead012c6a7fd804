#pragma once

namespace ZELaudio
{
// The logarithms and exponentials of the formant warp, many values at a time. Each value
// gets the bits of the scalar std::log / std::exp of float on this platform: on processors
// with AVX2 and FMA four values go through one vector form (table and polynomial in double,
// the same steps as the C library's FMA build), checked against std::log on every positive
// normal float and against std::exp on every float in the warp's exponent range; any value
// outside those ranges takes the scalar call. Audio thread safe: no allocation.
namespace EnvelopeMaths
{
// The exponents the vector exponential covers; the warp clamps to them.
constexpr float lowestExponent = -4.6f, highestExponent = 3.45f;

// values[k] = 0.5f * std::log (values[k] + offset).
void halfLogs (float* values, int count, float offset) noexcept;
// values[k] = std::exp (values[k]).
void exps (float* values, int count) noexcept;
} // namespace EnvelopeMaths
} // namespace ZELaudio
