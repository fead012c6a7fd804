#pragma once

#include <juce_dsp/juce_dsp.h>

// Block helpers shared by the compressor and the de-esser (audio thread, no state).
namespace DynamicsBlock
{
// Peak of the block in dB, 20 log10 of the largest magnitude, floored at -100 dB
// (-100 for a silent or empty block).
float peakLevelDb (const juce::dsp::AudioBlock<float>& block) noexcept;

// Sets every non-finite sample to 0, so one bad sample cannot poison filter and
// envelope states for good.
void zeroNonFinite (juce::dsp::AudioBlock<float>& block) noexcept;

// Runs a mono IIR filter in place over numSamples samples.
void filterInPlace (juce::dsp::IIR::Filter<float>& filter, float* samples, int numSamples) noexcept;

// Filter design frequencies stay below 0.45 x the sample rate.
float clampDesignFrequency (float frequencyHz, double sampleRate) noexcept;
} // namespace DynamicsBlock
