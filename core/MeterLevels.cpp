/*
 * Drains the meter queue and turns the block that remains into two decibel readings. Samples are
 * reduced to a peak magnitude first, and that peak is then converted with a fixed floor.
 */
#include "core/MeterLevels.h"

namespace
{
constexpr float meterFloorDb = -60.0f;

float peakToDb (float peak)
{
    // The logarithm of zero is minus infinity, so silence is answered before it.
    if (peak <= 0.0f)
        return meterFloorDb;
    // A peak of 0.5 gives about -6.02; 0.0001 would give -80 and is raised to -60.
    return juce::jmax (meterFloorDb, 20.0f * std::log10 (peak));
}

float channelPeak (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}
} // namespace

void pullMeterLevels (Fifo<juce::AudioBuffer<float>, 2>& fifo, juce::AudioBuffer<float>& buffer, int numChannels,
                      float& leftDb, float& rightDb)
{
    while (fifo.pull (buffer))
    {
    }

    if (buffer.hasBeenCleared() || buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
    {
        leftDb = rightDb = meterFloorDb;
        return;
    }

    if (numChannels == 2 && buffer.getNumChannels() >= 2)
    {
        leftDb = peakToDb (channelPeak (buffer, 0));
        rightDb = peakToDb (channelPeak (buffer, 1));
        return;
    }

    const auto peak = buffer.getMagnitude (0, buffer.getNumSamples());
    leftDb = rightDb = peakToDb (peak);
}
