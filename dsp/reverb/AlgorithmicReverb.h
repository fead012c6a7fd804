#pragma once

#include "dsp/reverb/DiffuserStage.h"
#include "dsp/reverb/FeedbackLoop.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace ZELaudio
{
// Stereo algorithmic reverb: the input is spread over eight channels, smeared by four
// diffuser stages and fed into an eight-line feedback delay network; the left output is
// the average of the even lines, the right of the odd ones. A room-size change cross-
// fades delays, lengths and loop gain over 40 ms. The random diffuser delays and signs
// come from MT19937 seeded with 24301 at every prepare, so every instance sounds the same.
//
// Threads: prepare and reset on the message thread while the audio thread is idle;
// process on the audio thread. The setters may run on any thread: each stores one atomic
// value, and the audio thread derives gains, coefficients and oscillator steps from them
// at the start of its next block (prepare derives them at once).
class AlgorithmicReverb : public juce::dsp::ProcessorBase
{
public:
    AlgorithmicReverb();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place on up to two channels; blocks longer than prepared pass untouched.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // ms, 5 ... 250. Taken over by prepare, cross-faded once prepared.
    void setRoomSize (float sizeMs);
    // Seconds for the loop to fall by 60 dB.
    void setDecayTime (float seconds);
    void setHighCut (float frequencyHz);
    // Clamped to 20 ... 20000 Hz.
    void setLowCut (float frequencyHz);
    // Clamped to 0 ... 10 Hz.
    void setModulationRate (float rateHz);
    // Clamped to 0 ... 50 ms.
    void setModulationDepth (float depthMs);
    // Share of the diffused signal in the loop input, 0 ... 1; ramps over 50 ms.
    void setDiffusion (float amount);
    // Output: wet x reverb + (1 - wet) x input.
    void setWet (float amount) { wet.store (amount); }
    // True skips the loop low-pass, respectively the input and loop high-passes.
    void setHighCutOff (bool off) { highCutOff.store (off); }
    void setLowCutOff (bool off) { lowCutOff.store (off); }

    float getDecayTime() const { return decayTime.load(); }

private:
    enum PendingChange : unsigned
    {
        gainsChanged = 1u << 0,
        highCutChanged = 1u << 1,
        lowCutChanged = 1u << 2,
        modulationRateChanged = 1u << 3,
        modulationDepthChanged = 1u << 4,
        allChanged = 0x1fu
    };

    void markChanged (PendingChange what) { pendingChanges.fetch_or (what); }
    void applyChanges (unsigned changes) noexcept;
    float loopGainFor (float sizeMs) const noexcept;
    float onePoleCoefficient (float frequencyHz) const noexcept;
    void setDelaysAndLengths (float sizeMs) noexcept;
    void startCrossfadeIfRequested() noexcept;
    void finishCrossfade() noexcept;
    void processChunk (float* left, float* right, bool stereo, int numSamples) noexcept;

    double sampleRate = 44100.0;

    // Settings, any thread.
    std::atomic<float> requestedRoomSize{ 80.0f };
    std::atomic<float> decayTime{ 2.0f };
    std::atomic<float> highCut{ 6500.0f };
    std::atomic<float> lowCut{ 30.0f };
    std::atomic<float> wet{ 0.33f };
    std::atomic<bool> highCutOff{ false }, lowCutOff{ false };
    std::atomic<float> modulationRate{ 0.0f };
    std::atomic<float> modulationDepth{ 0.0f };
    std::atomic<float> diffusion{ 1.0f };
    std::atomic<unsigned> pendingChanges{ 0 };
    std::atomic<bool> prepared{ false };

    // Audio-thread state.
    float roomSize = 80.0f;
    bool sizeCrossfading = false;
    int crossfadeLength = 1;
    int crossfadePosition = 0;
    float targetRoomSize = 80.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> diffusionSmoother{ 1.0f };
    std::array<DiffuserStage, 4> stages;
    FeedbackLoop loop;
    juce::AudioBuffer<float> work;       // 8 x maximum block
    juce::AudioBuffer<float> undiffused; // 2 x maximum block
    juce::HeapBlock<float> fadeWeights;  // maximum block
    juce::HeapBlock<float> diffusionGains; // maximum block: the diffusion ramp of a chunk
    std::array<FeedbackLoop::OnePole, 2> inputLowCut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlgorithmicReverb)
};
} // namespace ZELaudio
