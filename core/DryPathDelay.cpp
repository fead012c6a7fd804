#include "core/DryPathDelay.h"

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
    }

    writePosition = (startWrite + numSamples) % ringSize;
}
