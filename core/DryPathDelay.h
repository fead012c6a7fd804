#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Integer delay for the master dry path: aligns the unprocessed input with the processed
// path. Sized in prepare for the largest latency the chain can report; a delay of 0 passes
// samples through exactly. Audio thread: setDelay, process. Message thread: prepare.
class DryPathDelay
{
public:
    void prepare (int numChannels, int maximumDelaySamples);
    void reset();

    // Clamped to 0..maximum.
    void setDelay (int delaySamples);
    int getDelay() const { return delay; }
    int getMaximumDelay() const { return maximumDelay; }

    // Writes source delayed into destination (same channel count and length, up to the
    // prepared channels). source and destination may be the same buffer.
    void process (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination, int numChannels,
                  int numSamples);

private:
    juce::AudioBuffer<float> ring;
    int ringSize = 1;
    int writePosition = 0;
    int delay = 0;
    int maximumDelay = 0;
};
