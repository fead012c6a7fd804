#pragma once

#include <array>

// Allocation-free biquad designs of the EQ's stages, safe to call on the audio thread.
// Each returns the unnormalised coefficients {b0, b1, b2, a0, a1, a2}; assigning them to a
// juce::dsp::IIR::Coefficients normalises by a0 without allocating.
// Every design frequency is kept within 2 Hz .. 0.45 x the sample rate.
namespace EQFilterDesign
{
using Biquad = std::array<float, 6>;

Biquad peak (float frequencyHz, float q, float gainDb, double sampleRate);
Biquad lowShelf (float frequencyHz, float q, float gainDb, double sampleRate);
Biquad highShelf (float frequencyHz, float q, float gainDb, double sampleRate);

// Second-order Butterworth (Q = 1 / sqrt 2) cuts.
Biquad butterworthHighPass (float frequencyHz, double sampleRate);
Biquad butterworthLowPass (float frequencyHz, double sampleRate);
} // namespace EQFilterDesign
