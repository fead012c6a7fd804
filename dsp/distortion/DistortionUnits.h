#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Unit conversions shared by the distortion section's stages.
namespace DistortionUnits
{
// Designed filter frequencies stay below 0.45 x the sample rate, clear of Nyquist.
inline double clampToRate (double frequencyHz, double sampleRate)
{
    return juce::jmin (frequencyHz, 0.45 * sampleRate);
}

// Linear gain of a dB value; -100 dB or less is silence.
inline float gainFromDecibels (float decibels)
{
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}
} // namespace DistortionUnits
