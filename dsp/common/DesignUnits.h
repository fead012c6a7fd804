#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Unit conversions the filter designs and gain stages share (any thread, no allocation).
namespace DesignUnits
{
// Linear gain of a level in dB; 0 at or below -100 dB.
inline float gainFromDecibels (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}

// A design frequency kept within lowestHz .. 0.45 x the sample rate, clear of Nyquist
// (lowestHz wins when the rate is too low for both).
inline float clampDesignFrequency (float frequencyHz, double sampleRate, float lowestHz) noexcept
{
    const auto highest = (float) (0.45 * sampleRate);
    return juce::jlimit (lowestHz, juce::jmax (lowestHz, highest), frequencyHz);
}
} // namespace DesignUnits
