#pragma once

#include "dsp/common/SmoothedBiquad.h"
#include "dsp/eq/FilterChain.h"

#include <array>

// Running an EQ FilterChain on the audio thread.
//
// The chain's filters hold the designed coefficients and the bypass flags; the audio runs
// through all active biquads of a channel in one pass per sample, with the filter state
// kept in a ChannelState. That is several times faster than running the stages one after
// another, as the biquads' recursions overlap instead of waiting for each other.
// A biquad whose design changed glides to it (see SmoothedBiquad); one whose design is the
// identity and whose state is clear is left out of the pass.
namespace FilterChainOps
{
// Two cut stages of four biquads and seven single biquads.
constexpr int numBiquads = 15;

// Filter state of one channel's chain.
struct ChannelState
{
    std::array<SmoothedBiquad, numBiquads> biquads {};
    std::array<bool, numBiquads> active {};
    // Length of the glide to a new design, in samples.
    int rampSamples = 1;

    // Clears every state; the next pass takes the chain's designs at once.
    void clear() noexcept;
};

// Filters the samples in place through the stages that are not bypassed; a bypassed stage
// passes its input unchanged, as in juce::dsp::ProcessorChain. A biquad that was inactive
// in the previous call starts from a clear state with its design; an active biquad whose
// design changed since the previous call glides to it.
void process (const FilterChain& chain, ChannelState& state, float* samples, size_t numSamples) noexcept;

// Two channels, each through its own chain and state: the same as process on each, with
// the channels side by side in vector lanes while both run the same biquads at rest.
void processPair (const FilterChain& chainA, const FilterChain& chainB, ChannelState& stateA, ChannelState& stateB,
                  float* a, float* b, size_t numSamples) noexcept;

} // namespace FilterChainOps
