#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The distortion's dry/wet mix: the linear rule of juce::dsp::DryWetMixer with its
// 50 ms volume ramps and its Thiran-interpolated dry delay, giving the same bits, with
// the dry delay run block-wise (a plain copy while the wet path adds no latency).
// Each block pushes its dry samples, then mixes the same number of wet samples.
//
// Threads: prepare and reset off the audio thread or between blocks; the rest on the
// audio thread. prepare allocates; nothing else does.
class DistortionMixer
{
public:
    explicit DistortionMixer (int maximumWetLatencySamples);

    void prepare (const juce::dsp::ProcessSpec& spec);
    // Clears the dry delay and jumps both volumes to their targets.
    void reset();

    // 0..1; the volumes glide there over 50 ms.
    void setWetMixProportion (float wetProportion);
    // Dry delay in samples, 0 to the maximum given at construction.
    void setWetLatency (float wetLatencySamples);

    void pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples);
    void mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock);

private:
    void updateVolumes();
    void delayChannel (const float* in, float* out, int numSamples, int channel);

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
    float mix = 1.0f;
    double sampleRate = 44100.0;

    // Each channel's history: the last maximumDelay inputs, then the block being pushed.
    const int maximumDelay;
    int historyStride = 0;
    std::vector<float> history;
    std::vector<float> lastOutput;
    float delay = 0.0f, delayFraction = 0.0f, alpha = 0.0f;
    int delayWhole = 0;

    juce::AudioBuffer<float> dryBuffer;
    size_t dryChannels = 0, drySamplesHeld = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionMixer)
};
