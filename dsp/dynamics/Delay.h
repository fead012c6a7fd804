#pragma once

#include <juce_dsp/juce_dsp.h>

// Delays an audio block by a fixed time (the compressor's look-ahead).
// Threads: setDelayTime and prepare on the message thread while audio is stopped;
// process and clear on the audio thread. Blocks must not exceed the prepared maximum.
class Delay : public juce::dsp::ProcessorBase
{
public:
    Delay() = default;
    ~Delay() override = default;

    // Seconds; re-prepares with the last spec (before the first prepare: 0 samples).
    void setDelayTime (double seconds);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override {}

    // Silences the history, so the next output starts from zeros (audio thread).
    void clear() noexcept;

    int getDelaySamples() const noexcept { return delaySamples; }

private:
    juce::dsp::ProcessSpec spec { -1.0, 0, 0 };
    double delayTimeSeconds = 0.0;
    int delaySamples = 0;
    int writeIndex = 0;
    juce::AudioBuffer<float> ring;
};
