#pragma once

#include <juce_core/juce_core.h>

namespace FilterFrequency
{
// Designed filter frequencies stay below 0.45 x the sample rate, clear of Nyquist.
inline double clampToRate (double frequencyHz, double sampleRate)
{
    return juce::jmin (frequencyHz, 0.45 * sampleRate);
}
} // namespace FilterFrequency
