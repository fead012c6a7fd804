/*
 * Measures block peaks in decibels and stores them in atomics that a meter can read from another
 * thread.
 */
#include "dsp/time/TimeBlock.h"

#include <cmath>

namespace TimeBlock
{
float peakDb (const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    const auto peak = std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
    // A peak of 0.5 gives about -6 dB; the test keeps zero away from the logarithm.
    return peak > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (peak)) : -100.0f;
}

void publish (const juce::dsp::AudioBlock<float>& block, std::atomic<float>& left, std::atomic<float>& right) noexcept
{
    const auto numSamples = (int)block.getNumSamples();
    if (block.getNumChannels() == 0 || numSamples == 0)
        return;

    const auto leftDb = peakDb (block.getChannelPointer (0), numSamples);
    left.store (leftDb);
    // Two separate stores, so a reader may briefly see the new left level beside the old right
    // one.
    right.store (block.getNumChannels() > 1 ? peakDb (block.getChannelPointer (1), numSamples) : leftDb);
}
} // namespace TimeBlock
