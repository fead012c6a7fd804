#pragma once

#include <juce_dsp/juce_dsp.h>

// Keeps NaN and infinities out of filter and delay states: one bad sample would poison
// them for good. Audio thread; no allocation.
namespace NonFiniteGuard
{
// True when any sample is NaN or infinite.
bool containsNonFinite (const float* samples, size_t numSamples) noexcept;
bool containsNonFinite (const juce::dsp::AudioBlock<const float>& block) noexcept;

// Replaces NaN and infinities with 0; true when there was one.
bool zeroNonFinite (float* samples, size_t numSamples) noexcept;
bool zeroNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept;
} // namespace NonFiniteGuard
