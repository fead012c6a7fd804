#pragma once

#include "dsp/eq/EQ.h"
#include "dsp/fx/ChangeFlag.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The "Phone" FX model: a telephone voice. An EQ used as a filter bank narrows the band
// around a centre frequency (a Butterworth low cut and high cut, closing in as the level
// rises) and adds a resonant peak at the centre; a saturating ladder low-pass at 10 kHz
// adds dirt, and the output drops 0.14 dB per percent of dirt. No latency.
//
// Threads: prepare, reset and the constructor while no block is processed; process and
// startClean on the audio thread; the setters from any thread: they store single values
// that the audio thread hands to the band filter, the ladder and the output gain at the
// start of the next block.
class PhoneEffect : public juce::dsp::ProcessorBase
{
public:
    PhoneEffect();
    ~PhoneEffect() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Forwards to the band filter only, which keeps its state; so does the ladder.
    void reset() override;
    // Clears the band filter's and the ladder's states (audio thread, no allocation).
    void startClean() noexcept;

    // "Phone Level" 0..100: narrows the band to centre / 2^1.25 .. centre x 2^1.25 at 100.
    // Does not store the level (the owner keeps it in level).
    void setLevel (float percent) noexcept { settingsChanged.store (narrowing, percent); }
    // "Phone Dirt" 0..100: ladder drive 1 .. 15, output gain 0 .. -14 dB.
    void setDirt (float percent) noexcept { settingsChanged.store (drive, 1.0f + 14.0f * percent / 100.0f); }
    // "Phone Resonance" 0..12: ladder resonance 0 .. 0.3 and a peak of that many dB at the centre.
    void setResonance (float resonance) noexcept { settingsChanged.store (resonanceDb, resonance); }
    // "Phone Center Frequency", Hz: the centre and the peak's frequency; then the band
    // narrowing again at the stored level, so the band follows the centre at once.
    void setCentreFrequency (float hz) noexcept;
    float getCentreFrequency() const noexcept { return centreFrequency.load(); }

    // The level last applied by the owner, 0..100; a centre change narrows the band at it.
    std::atomic<float> level { 0.0f };

private:
    void applySettings();

    EQ bandFilter;
    juce::dsp::LadderFilter<float> dirtFilter;
    juce::dsp::Gain<float> outputGain;
    std::atomic<float> centreFrequency { 2000.0f }; // Hz
    std::atomic<float> narrowing { 0.0f };          // the level given to setLevel, 0..100
    std::atomic<float> resonanceDb { 0.0f }, drive { 1.0f };
    ChangeFlag settingsChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhoneEffect)
};
