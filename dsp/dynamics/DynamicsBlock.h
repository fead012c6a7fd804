#pragma once

#include <juce_dsp/juce_dsp.h>

// Block helpers shared by the compressor and the de-esser (audio thread, no state).
namespace DynamicsBlock
{
// Peak of the block in dB, 20 log10 of the largest magnitude, floored at -100 dB
// (-100 for a silent or empty block).
float peakLevelDb (const juce::dsp::AudioBlock<float>& block) noexcept;
// The same for a largest magnitude found elsewhere.
float levelDbOfPeak (float peak) noexcept;

// Detector signal of several channels: the magnitudes of the first, then for each further
// channel the larger of the detector and its magnitude, sample by sample.
void foldPeak (float* detector, const float* samples, int numSamples, bool first) noexcept;
} // namespace DynamicsBlock
