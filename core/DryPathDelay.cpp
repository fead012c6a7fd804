#include "core/DryPathDelay.h"

#include <algorithm>

void DryPathDelay::prepare (int numChannels, int maximumDelaySamples)
{
    maximumDelay = juce::jmax (0, maximumDelaySamples);
    ringSize = maximumDelay + 1;
    ring.setSize (juce::jmax (1, numChannels), ringSize);
    delay = juce::jlimit (0, maximumDelay, delay);
    reset();
}

void DryPathDelay::reset()
{
    ring.clear();
    writePosition = 0;
}

void DryPathDelay::setDelay (int delaySamples)
{
    delay = juce::jlimit (0, maximumDelay, delaySamples);
}

namespace
{
// Copies count samples starting at ring position from (wrapping) into out.
void readRing (const float* line, int ringSize, int from, float* out, int count) noexcept
{
    const auto first = juce::jmin (count, ringSize - from);
    std::copy (line + from, line + from + first, out);
    std::copy (line, line + (count - first), out + first);
}

// Writes count samples of in into the ring starting at position to (wrapping).
void writeRing (float* line, int ringSize, int to, const float* in, int count) noexcept
{
    const auto first = juce::jmin (count, ringSize - to);
    std::copy (in, in + first, line + to);
    std::copy (in + first, in + count, line);
}
} // namespace

void DryPathDelay::process (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination,
                            int numChannels, int numSamples)
{
    const auto channels = juce::jmin (numChannels, ring.getNumChannels(), source.getNumChannels(),
                                      destination.getNumChannels());
    const auto startWrite = writePosition;

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* in = source.getReadPointer (channel);
        auto* out = destination.getWritePointer (channel);
        auto* line = ring.getWritePointer (channel);

        if (in == out)
        {
            // In place: each sample is taken into the ring before its slot is overwritten.
            auto write = startWrite;
            for (int i = 0; i < numSamples; ++i)
            {
                line[write] = in[i];
                auto read = write - delay;
                if (read < 0)
                    read += ringSize;
                out[i] = line[read];
                if (++write == ringSize)
                    write = 0;
            }
            continue;
        }

        // Sample i is in[i - delay] once i reaches the delay; before that the ring still
        // holds it, since the block's own writes reach those slots only later.
        const auto fromRing = juce::jmin (delay, numSamples);
        auto read = startWrite - delay;
        if (read < 0)
            read += ringSize;
        readRing (line, ringSize, read, out, fromRing);
        std::copy (in, in + (numSamples - fromRing), out + fromRing);

        // Only the last ringSize samples of a long block stay in the ring.
        const auto kept = juce::jmin (numSamples, ringSize);
        writeRing (line, ringSize, (startWrite + numSamples - kept) % ringSize, in + (numSamples - kept), kept);
    }

    writePosition = (startWrite + numSamples) % ringSize;
}
