#pragma once

#include "dsp/fx/ChangeFlag.h"
#include "dsp/fx/DoublerModulator.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The "Doubler" FX model: adds two synthetic double-tracked copies of the voice to the
// unchanged input. Voice A is the input delayed by 23 ms, voice B by 37 ms; each then runs
// through a slow wet-only chorus and a random level wander. Stereo blocks take voice A
// from the left and voice B from the right and pan them apart by the width. No latency.
// At level 0 the block passes unchanged and the voices do not run; when the level leaves 0
// they start clean.
//
// Threads: prepare and reset while no block is processed; process and startClean on the
// audio thread; setLevel, setWidth and setVoices from any thread: they store single values,
// and the audio thread applies the voices' chorus and wander settings at the start of the
// next block.
class Doubler : public juce::dsp::ProcessorBase
{
public:
    Doubler();
    ~Doubler() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Returns both wanders to unity; the delay lines and choruses keep their contents.
    void reset() override;
    // Clears the delay lines, the choruses and the voice buffers and returns the wanders to
    // unity (audio thread, no allocation).
    void startClean() noexcept;

    // Proportion of the two voices added to the input (the owner clamps it to 0..1).
    void setLevel (float proportion) noexcept { level.store (proportion); }
    // Stereo width: 1 keeps voice A left and voice B right, 0 puts both in the middle.
    void setWidth (float newWidth) noexcept { width.store (newWidth); }
    // "Doubler Voices" 0..100: widens the choruses' movement and the level wander.
    void setVoices (float value) noexcept { voicesChanged.store (voices, value); }

    // Fixes both wanders' random sequences (tests; after prepare, which reseeds them).
    void seedModulators (juce::int64 seed) noexcept;

private:
    using VoiceDelay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void applyVoices (float value);
    // Source A through delay line A into voice buffer A (likewise B), then each chorus over
    // its buffer; lines, choruses and buffers have one channel.
    void makeVoices (const float* sourceA, const float* sourceB, size_t numSamples);
    void processMono (const juce::dsp::AudioBlock<float>& block);
    void processStereo (const juce::dsp::AudioBlock<float>& block);

    double sampleRate = 44100.0;
    float delayA = 0.0f, delayB = 0.0f; // samples before each voice's chorus
    std::atomic<float> level { 1.0f }, width { 1.0f }, voices { 0.0f };
    ChangeFlag voicesChanged;
    bool voicesRunning = false; // audio thread: the voices ran in the last block

    VoiceDelay delayLineA, delayLineB;
    juce::dsp::Chorus<float> chorusA, chorusB;
    juce::AudioBuffer<float> voiceBufferA, voiceBufferB;
    DoublerModulator modulatorA, modulatorB;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Doubler)
};
