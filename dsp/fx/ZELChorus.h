#pragma once

#include "dsp/fx/ChangeFlag.h"
#include "dsp/fx/IdleGate.h"
#include "dsp/fx/ChorusUnit.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The "Chorus" FX model: two choruses whose modulations run in opposite directions, A on
// the left and B on the right (both on a mono voice, averaged), blended with the dry voice
// by the level and lifted by up to 2 dB as the level rises. No latency. At level 0 (once
// the mixer has arrived there) the choruses do not run; they start clean when it rises.
//
// Chorus A is the framework's chorus; chorus B runs the negated depth, which the framework's
// chorus does not accept in debug builds, so it is a ChorusUnit.
//
// Threads: prepare while no block is processed; process on the audio thread; reset and
// startClean on either; the setters from any thread: they store single values that the
// audio thread hands to the choruses and the mixer at the start of the next block.
class ZELChorus : public juce::dsp::ProcessorBase
{
public:
    ZELChorus();
    ~ZELChorus() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Resets both choruses; the mixer and the output gain keep their state.
    void reset() override;
    // The same, for a model that becomes active again (audio thread, no allocation).
    void startClean() noexcept
    {
        reset();
        idleGate.cleaned();
    }

    // "Chorus Level" 0..100: the wet proportion, and 0 .. 2 dB on the chorused signal.
    void setLevel (float percent) noexcept { settingsChanged.store (level, percent / 100.0f); }
    // Both choruses' rate, Hz.
    void setRate (float hz) noexcept { settingsChanged.store (rateHz, hz); }
    // "Chorus Depth" 0..100: depths +-(0.2 .. 0.75).
    void setDepth (float percent) noexcept { settingsChanged.store (depthA, 0.2f + 0.55f * percent / 100.0f); }
    // "Chorus Delay" 0..100: centre delay 15 .. 40 ms.
    void setDelay (float percent) noexcept { settingsChanged.store (centreDelayMs, 15.0f + 25.0f * percent / 100.0f); }

private:
    void applySettings();

    juce::dsp::Chorus<float> chorusA;
    ChorusUnit chorusB;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> workBuffer;
    std::atomic<float> level { 0.0f }; // 0..1

    // What the choruses take, starting from the framework's defaults.
    std::atomic<float> rateHz { 1.0f }, depthA { 0.25f }, centreDelayMs { 7.0f };
    ChangeFlag settingsChanged;
    IdleGate idleGate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELChorus)
};
