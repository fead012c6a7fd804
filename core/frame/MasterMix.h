#pragma once

#include <juce_dsp/juce_dsp.h>

// The master dry/wet mix: the linear rule of juce::dsp::DryWetMixer (no dry delay) with its
// 50 ms volume ramps, giving the same bits, in one pass over the wet and dry samples. The dry
// comes in already aligned and is read in place when the wet is mixed.
//
// Threads: prepare and reset off the audio thread or between blocks; the rest on the audio
// thread. Nothing allocates.
class MasterMix
{
public:
    MasterMix();

    void prepare (double sampleRate);
    // Jumps both volumes to their targets.
    void reset();

    // 0..1; the volumes glide there over 50 ms.
    void setWetMixProportion (float wetProportion);

    // wet = wet x wet volume + dry x dry volume; dry has at least wet's channels and samples.
    void mixWetSamples (juce::dsp::AudioBlock<float> wet, juce::dsp::AudioBlock<const float> dry) noexcept;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
    float mix = 1.0f;
    double sampleRate = 44100.0;
};
