#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// juce::dsp::Chorus computed the same way, except that its depth is signed: a negative depth
// runs the same delay modulation inverted (the delay shortens where the framework's would
// lengthen). The framework's chorus asserts on negative depths in debug builds, so the
// inverted unit of a chorus pair uses this one.
//
// Threads: as juce::dsp::Chorus, not thread-safe: one thread at a time calls it (the owners
// apply settings on the audio thread at the start of a block, or in their prepare).
class ChorusUnit
{
public:
    ChorusUnit();

    void setRate (float newRateHz);         // 0 .. below 100 Hz
    void setDepth (float newDepth);         // -1 .. 1
    void setCentreDelay (float newDelayMs); // kept within 1 .. 100 ms
    void setFeedback (float newFeedback);   // -1 .. 1
    void setMix (float newMix);             // 0 (dry) .. 1 (wet)

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

private:
    void update();

    juce::dsp::Oscillator<float> osc;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> oscVolume;
    std::vector<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>> feedbackVolume { 2 };
    juce::dsp::DryWetMixer<float> dryWet;
    std::vector<float> lastOutput { 2 };
    juce::AudioBuffer<float> bufferDelayTimes;

    double sampleRate = 44100.0;
    float rate = 1.0f, depth = 0.25f, feedback = 0.0f, mix = 0.5f, centreDelay = 7.0f;

    static constexpr float maxDepth = 1.0f, maxCentreDelayMs = 100.0f, oscVolumeMultiplier = 0.5f,
                           maximumDelayModulation = 20.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusUnit)
};
