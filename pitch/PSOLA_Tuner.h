#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

class ZELBasePluginAudioProcessor;

// Placeholder tuner stage: passes audio through until the pitch engine is built.
class PSOLA_Tuner : public juce::dsp::ProcessorBase
{
public:
    class ParamsAdapter
    {
    public:
        explicit ParamsAdapter (juce::AudioProcessorValueTreeState& state) : apvts (state) {}
        juce::AudioProcessorValueTreeState& apvts;
    };

    PSOLA_Tuner (ZELBasePluginAudioProcessor& owner, std::shared_ptr<ParamsAdapter> adapter)
        : processor (owner), params (std::move (adapter))
    {
    }

    void prepare (const juce::dsp::ProcessSpec& spec) override { sampleRate = spec.sampleRate; }
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue) {}

    // Message thread, from the processor's asynchronous update: engine rebuild, key and
    // scale, then the speed link, each only when requested.
    void serviceRequests() {}

    std::atomic<bool> bypassed { true };
    std::atomic<int> latencySamples { 0 };
    std::atomic<int> publishedNote { -1 };
    std::atomic<float> publishedPitch { std::numeric_limits<float>::quiet_NaN() };

private:
    ZELBasePluginAudioProcessor& processor;
    std::shared_ptr<ParamsAdapter> params;
    double sampleRate = 44100.0;
};
