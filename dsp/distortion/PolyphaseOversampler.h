#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// 4x oversampling by two half-band stages of polyphase allpass cascades, with a
// fractional output delay that makes the total latency whole. It computes what
// juce::dsp::Oversampling<float> with filterHalfBandPolyphaseIIR, maximum quality and
// integer latency computes, bit for bit: the same designs, and per channel and path the
// same float operations in the same order. Two channels, and a stage's two paths, run
// side by side in the lanes of one SSE register.
//
// Threads: prepare and reset off the audio thread or between blocks (prepare allocates);
// upsample and downsample on the audio thread, without allocating.
class PolyphaseOversampler
{
public:
    PolyphaseOversampler();
    ~PolyphaseOversampler();

    // uncompensatedLatency: the framework oversampler's latency without its whole-sample
    // compensation, in host samples; it sets the fractional output delay.
    void prepare (int numChannels, int maximumBlockSize, float uncompensatedLatency);
    void reset() noexcept;

    // Up-samples the block; the result has the prepared number of channels and four times
    // the block's samples, and stays valid until the next call.
    juce::dsp::AudioBlock<float> upsample (const juce::dsp::AudioBlock<const float>& block) noexcept;
    // Down-samples the up-sampled signal into the block (same length as given to upsample).
    void downsample (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    struct Cascade
    {
        // Allpass coefficients of the direct path, then of the delayed path.
        std::vector<float> coefficients;
        int direct = 0, delayed = 0;
        // Per channel: the states of every allpass, in the order of the coefficients.
        std::vector<float> states;
    };

    struct Stage
    {
        Cascade up, down;
        std::vector<float> delayDown; // per channel
        juce::AudioBuffer<float> buffer; // the stage's up-sampled signal
    };

    static void design (Cascade& cascade, float transitionWidth, float stopbandDb, int numChannels);
    void upStage (Stage& stage, const float* const* input, int inputChannels, size_t numSamples) noexcept;
    void downStage (Stage& stage, float* const* output, int outputChannels, size_t numSamples) noexcept;
    void delayOutput (juce::dsp::AudioBlock<float>& block) noexcept;

    Stage stages[2];
    int channels = 0;

    // The output delay: a first-order Thiran allpass of delay fraction, per channel its
    // previous input and output.
    bool delayed = false;
    float alpha = 0.0f;
    std::vector<float> previousInput, previousOutput;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolyphaseOversampler)
};
