#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace ZELaudio
{
// The band limits of the reverb's feed: a Linkwitz-Riley high-pass and low-pass whose
// cut-offs move linearly to their targets over 50 ms, taken up once per block.
// Threads: prepare on the message thread; setTargets and process on the audio thread
// (setTargets also before prepare). Both filters compute exactly what
// juce::dsp::LinkwitzRileyFilter computes, in one pass over each channel.
class ReverbCutFilters
{
public:
    ReverbCutFilters();

    // The ramps restart at their targets.
    void prepare (const juce::dsp::ProcessSpec& spec);
    // Hz, each clamped to 20 ... 20000 (and designed below 0.45 x the rate).
    void setTargets (float lowCutHz, float highCutHz);
    // Clears both filters' state; the ramps go on where they are (audio thread).
    void reset() noexcept;
    // Advances both ramps by the block's length, then filters the block in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

private:
    // Coefficients of one two-stage Linkwitz-Riley filter, and a channel's states of both.
    struct Design
    {
        float g = 0.0f, R2 = 0.0f, h = 0.0f;
    };
    struct ChannelState
    {
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    };
    Design design (float cutoffHz) const noexcept;

    Design lowCutDesign, highCutDesign;
    std::vector<ChannelState> lowCutStates, highCutStates;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowCutSmoothed{ 20.0f }, highCutSmoothed{ 20000.0f };
    float appliedLowCut = -1.0f, appliedHighCut = -1.0f;
    double sampleRate = 44100.0;
};
} // namespace ZELaudio
