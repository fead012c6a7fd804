#pragma once

#include "dsp/eq/EQ.h"
#include "dsp/fx/CabinetConvolver.h"
#include "dsp/fx/ChangeFlag.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The "Amplifier" FX model: the wet path drives a 24 dB per octave ladder low-pass, shapes
// it with a three-band tone stack (an EQ used as a filter bank) and convolves it with one of
// three loudspeaker cabinets; the level blends it with the dry voice, which is delayed by
// the cabinet's latency. Each cabinet brings its own make-up gain (scaled for the sample
// rate) and latency.
//
// Threads: prepare and reset while no block is processed (message thread); process and
// startClean on the audio thread, which also switches the cabinet when the model choice
// changes (the three cabinets are ready, see CabinetConvolver); parameterChanged and the
// setters from any thread: they store single values that the audio thread applies at the
// start of the next block (the tone stack's gains are the EQ's own atomics).
class Amplifier : public juce::dsp::ProcessorBase
{
public:
    Amplifier();
    ~Amplifier() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Resets the cabinets, then the tone stack; the drive filter, input gain and mixer keep
    // their state.
    void reset() override;
    // Clears every signal memory: drive filter, tone stack, cabinets and the dry delay
    // (audio thread, no allocation).
    void startClean() noexcept;

    // Compares the id with the main ids, or the extra-slot ids when isExtra; other ids
    // change nothing.
    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    // "Amp Level" 0..100: the wet proportion.
    void setLevel (float percent) noexcept { settingsChanged.store (level, percent / 100.0f); }
    // "Amp Drive" 1..5: the drive filter's drive.
    void setDrive (float newDrive) noexcept { settingsChanged.store (drive, newDrive); }
    void setLowsDb (float gainDb) noexcept;  // "Amp Lows": the 300 Hz band
    void setMidsDb (float gainDb) noexcept;  // "Amp Mids": the 1200 Hz band
    void setHighsDb (float gainDb) noexcept; // "Amp Highs": the 3000 Hz band and the high shelf

    // The latency of the loaded cabinet in samples (the dry path's delay).
    int getLatencySamples() const noexcept { return latency.load(); }

    // The "Amp Model" choice of this instance's set ("Amplifier 1" .. "Amplifier 3"); set by
    // the owner's parameter push, not owned. While null the cabinet stays as loaded.
    juce::AudioParameterChoice* modelChoice = nullptr;

    static constexpr int maximumLatencySamples = 500;

private:
    void loadCabinet (int choiceIndex);
    void applySettings();
    void processWet (const juce::dsp::ProcessContextReplacing<float>& context);

    juce::dsp::LadderFilter<float> driveFilter;
    CabinetConvolver cabinet;
    juce::dsp::Gain<float> inputGain;
    EQ toneStack;
    juce::dsp::DryWetMixer<float> mixer { maximumLatencySamples };

    std::atomic<float> level { 0.0f }, drive { 1.2f }; // the ladder's own drive until one is set
    std::atomic<int> latency { 0 };
    ChangeFlag settingsChanged;
    bool reloadPending = true;
    bool wetWasRunning = false;
    int loadedModelIndex = 0;
    double rateCompensation = 1.0;
    double storedSampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Amplifier)
};
