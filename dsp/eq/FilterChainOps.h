#pragma once

#include "dsp/eq/FilterChain.h"

#include <array>

// Running an EQ FilterChain on the audio thread.
//
// The chain's filters hold the designed coefficients and the bypass flags; the audio runs
// through all active biquads of a channel in one pass per sample, with the filter state
// kept in a ChannelState. That is several times faster than running the stages one after
// another, as the biquads' recursions overlap instead of waiting for each other.
namespace FilterChainOps
{
// Two cut stages of four biquads and seven single biquads.
constexpr int numBiquads = 15;

// Filter state of one channel's chain (transposed direct form II, two values a biquad).
struct ChannelState
{
    std::array<float, numBiquads> s1 {}, s2 {};
    std::array<bool, numBiquads> active {};

    void clear() noexcept;
};

// Filters the samples in place through the stages that are not bypassed; a bypassed stage
// passes its input unchanged, as in juce::dsp::ProcessorChain. A biquad that was inactive
// in the previous call starts from a clear state.
void process (const FilterChain& chain, ChannelState& state, float* samples, size_t numSamples) noexcept;

} // namespace FilterChainOps
