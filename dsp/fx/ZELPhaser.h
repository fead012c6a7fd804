#pragma once

#include "dsp/fx/ChangeFlag.h"
#include "dsp/fx/IdleGate.h"
#include "dsp/fx/PhaserUnit.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The "Phaser" FX model: two phasers centred at 2000 Hz whose sweeps run in opposite
// directions, A on the left and B on the right (both on a mono voice, averaged). The level
// sets each phaser's own mix, up to half swept; there is no mixer of its own. No latency.
// At level 0 (once the mixes have arrived there) the phasers do not run; they start clean
// when it rises.
//
// Phaser A is the framework's phaser; phaser B runs the negated depth, which the framework's
// phaser does not accept in debug builds, so it is a PhaserUnit.
//
// Threads: prepare while no block is processed; process and startClean on the audio
// thread; the setters from any thread: they store single values that the audio thread hands to the phasers at
// the start of the next block.
class ZELPhaser : public juce::dsp::ProcessorBase
{
public:
    ZELPhaser();
    ~ZELPhaser() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Does nothing: the phasers keep their state.
    void reset() override {}
    // Clears both phasers' states (audio thread, no allocation).
    void startClean() noexcept;

    // "Phaser Level" 0..100: each phaser's mix 0 .. 0.5.
    void setLevel (float percent) noexcept { settingsChanged.store (mix, 0.5f * percent / 100.0f); }
    // Both phasers' rate, Hz.
    void setRate (float hz) noexcept { settingsChanged.store (rateHz, hz); }
    // "Phaser Depth" 0..100: depths +-(0.2 .. 0.8).
    void setDepth (float percent) noexcept { settingsChanged.store (depthA, 0.2f + 0.6f * percent / 100.0f); }
    // "Phaser Feedback" 0..0.5, both phasers.
    void setFeedback (float amount) noexcept { settingsChanged.store (feedback, amount); }

    static constexpr float centreFrequencyHz = 2000.0f;

private:
    void applySettings();

    juce::dsp::Phaser<float> phaserA;
    PhaserUnit phaserB;
    juce::AudioBuffer<float> workBuffer;

    // What the phasers take, starting from the framework's defaults.
    std::atomic<float> mix { 0.5f }, rateHz { 1.0f }, depthA { 0.5f }, feedback { 0.0f };
    ChangeFlag settingsChanged;
    IdleGate idleGate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELPhaser)
};
