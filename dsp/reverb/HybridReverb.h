#pragma once

#include "dsp/convolution/ConvolutionSlot.h"
#include "dsp/reverb/AlgorithmicReverb.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

namespace ZELaudio
{
// The time section's reverb engine, 100 % wet: a zero-latency convolution with the
// reverb type's embedded impulse response (its first 100 ms) feeds the algorithmic tail,
// and the output is a weighted sum of both. The type (0 ... 8) selects the impulse, the
// tail's decay range and modulation, and the two weights. A type change fades the output
// out over 12 ms, switches with the tail and the new type's convolution cleared, and
// fades back in over 12 ms.
//
// Threads: prepare (which loads and partitions the impulse responses when the rate or
// block size changed) and reset on the message thread while the audio thread is idle;
// process on the audio thread, allocation-free also across type changes.
// requestReverbType and setDecay may run on any thread; they store single values that
// the audio thread takes up at its next block.
class HybridReverb : public juce::dsp::ProcessorBase
{
public:
    static constexpr int numTypes = 9;

    HybridReverb();
    ~HybridReverb() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Replaces the block with the reverb signal; blocks longer than prepared go in segments.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Position within the current type's decay range, percent (0: shortest, 100: longest);
    // the tail's decay time is clamped to 0.1 ... 20 s.
    void setDecay (float percent);
    // The type to fade to, 0 ... 8; other values are ignored.
    void requestReverbType (int type);

    // "Room", "Hall", ... "Concert Hall"; empty outside 0 ... 8.
    static const char* typeName (int type) noexcept;

    // The tail: the owner sets its room size, diffusion and cut frequencies directly.
    AlgorithmicReverb tail;

private:
    void setReverbType (int type) noexcept;
    void applyDecay() noexcept;
    void processSegment (juce::dsp::AudioBlock<float> block) noexcept;
    void applyFade (juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
    void switchToPendingType() noexcept;
    void flushAllSlots() noexcept;

    std::atomic<float> minDecay{ 1.0f };                 // s, tail decay at 0 %
    std::atomic<float> maxDecay{ 8.0f };                 // s, tail decay at 100 %
    std::vector<std::unique_ptr<ConvolutionSlot>> slots; // one per type
    int currentType = 0;
    std::atomic<int> pendingType{ 0 };

    enum FadeState
    {
        idle = 0,
        fadingOut = 1,
        fadingIn = 2
    };
    int fadeState = idle;
    float fadeGain = 1.0f;
    float fadeStep = 1.0f;

    juce::AudioBuffer<float> convolutionBuffer; // numChannels x maxBlockSize
    juce::AudioBuffer<float> tailBuffer;        // max (numChannels, 2) x maxBlockSize
    float convolutionGain = 0.1778f;
    float tailGain = 0.1778f;
    int numChannels = 2;
    int maxBlockSize = 512;
    double sampleRate = 44100.0;
    std::atomic<float> decayPercent{ 2.5f };
    std::atomic<bool> decayChanged{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HybridReverb)
};
} // namespace ZELaudio
