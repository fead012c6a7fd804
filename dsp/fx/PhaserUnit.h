#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// juce::dsp::Phaser (six first-order all-passes swept by a sine) computed the same way,
// except that its depth is signed: a negative depth runs the same sweep inverted (the
// all-passes go down where the framework's would go up). The framework's phaser asserts on
// negative depths in debug builds, so the inverted unit of a phaser pair uses this one.
//
// Threads: as juce::dsp::Phaser, not thread-safe: one thread at a time calls it (the owners
// apply settings on the audio thread at the start of a block, or in their prepare).
class PhaserUnit
{
public:
    PhaserUnit();

    void setRate (float newRateHz);              // 0 .. below 100 Hz
    void setDepth (float newDepth);              // -1 .. 1
    void setCentreFrequency (float newCentreHz); // below half the sample rate
    void setFeedback (float newFeedback);        // -1 .. 1
    void setMix (float newMix);                  // 0 (dry) .. 1 (wet)

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

private:
    void update();
    float highestSweepFrequency() const noexcept;
    // One coefficient for all six all-passes, as the framework's first-order TPT filter
    // derives it: G = g / (1 + g), g = tan (pi fc / fs).
    void setCutoffFrequency (float newCutoffHz) noexcept;

    static constexpr int numStages = 6;
    static constexpr int maxUpdateCounter = 4; // the sweep moves every fourth sample

    juce::dsp::Oscillator<float> osc;
    float cutoffFrequency = 1000.0f; // the all-passes' shared cutoff
    float allPassGain = 0.0f;        // their shared G
    std::vector<std::array<float, numStages>> allPassStates { 2 }; // per channel
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> oscVolume;
    std::vector<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>> feedbackVolume { 2 };
    juce::dsp::DryWetMixer<float> dryWet;
    std::vector<float> lastOutput { 2 };
    juce::AudioBuffer<float> bufferFrequency;
    float normCentreFrequency = 0.5f;
    double sampleRate = 44100.0;

    int updateCounter = 0;

    float rate = 1.0f, depth = 0.5f, feedback = 0.0f, mix = 0.5f;
    float centreFrequency = 1300.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaserUnit)
};
