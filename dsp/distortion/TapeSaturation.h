#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace TapeMaths
{
struct Kernels;
}

// The tape model of the distortion section, run at the host rate: pre-emphasis soft
// saturation, bias-driven slew limiting, a sine-shaped low band and cosine-softened
// high band, a head bump near 40 Hz, de-emphasis, an interpolating soft clipper and a
// tiny dither. It runs only while the host's transport plays; stopped, the audio passes
// bit for bit. The output is delayed by one sample at 44.1/48 kHz, two at 88.2/96 kHz.
//
// Threads: prepare on the message thread; process on the audio thread; hostPlaying is
// written by the processor before every block; setBias from any thread (one atomic).
class TapeSaturation : public juce::dsp::ProcessorBase
{
public:
    TapeSaturation();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the head-bump filters and the delay rings and forces a new head-bump design.
    void reset() override;

    // Bias setting 0.5 (no slew limiting) to 0.8.
    void setBias (float biasSetting) { bias.store (biasSetting); }

    std::atomic<bool> hostPlaying { false };

    // process with the C library's log and cos in place of the stage's own: the form the
    // stage's output is checked against.
    void processWithLibraryMaths (const juce::dsp::ProcessContextReplacing<float>& context);

private:
    static constexpr int numSlewStages = 9;
    static constexpr int ringSize = 16;
    static constexpr int chunkSize = 128;

    struct BandPass
    {
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    };

    // Everything one channel's path keeps from sample to sample.
    struct Path
    {
        float encodeLowPass = 0.0f, encodeMemory = 0.0f, encodeEnvelope = 1.0f;
        float decodeLowPass = 0.0f, decodeMemory = 0.0f, decodeEnvelope = 1.0f;
        std::array<float, numSlewStages> slew {};
        float midLowPass = 0.0f, lowCutLowPass = 0.0f, bumpState = 0.0f;
        std::array<float, 2> bumpA {}, bumpB {};
        float last = 0.0f;
        bool wasPositive = false, wasNegative = false;
        std::array<float, ringSize> ring {};
        int ringIndex = 0;
        std::uint32_t noise = 1;
    };

    // Values that follow the sample rate and bias, computed when either changes.
    struct BlockValues
    {
        float encode, decode, mid, lowCut, bumpDrive, bumpMix, cubic;
        std::array<float, numSlewStages> slewThreshold;
        bool slewActive;
        int spacing;
    };

    BlockValues makeBlockValues (float biasSetting) const;
    const BlockValues& currentBlockValues();
    void designHeadBump();
    // process with Maths's logs, cosines and sines over arrays (as in TapeMaths::Kernels).
    template <typename Maths>
    void processWith (const juce::dsp::ProcessContextReplacing<float>& context, const Maths& maths);
    // Up to chunkSize samples of V's lanes of paths, in place in io[lane] (audio thread).
    template <typename V, typename Maths>
    void processChunk (Path* const* lanes, float* const* io, int numSamples, const BlockValues& values,
                       const Maths& maths) const;
    // processChunk with the stage's own maths for one path and for the stereo pair,
    // compiled for the baseline and for AVX2 (picked when the program loads).
    void processMonoChunk (Path* const* lanes, float* const* io, int numSamples, const BlockValues& values) const;
    void processStereoChunk (Path* const* lanes, float* const* io, int numSamples, const BlockValues& values) const;

    // Fixed settings of the stage.
    static constexpr float soften = 0.4f;
    static constexpr float split = 0.5f;
    static constexpr float bump = 0.65f;
    static constexpr float bumpFrequency = 0.3f;

    const TapeMaths::Kernels* kernels = nullptr;
    std::atomic<float> bias { 0.5f };
    float sampleRate = 44100.0f;

    std::array<Path, 2> paths;
    BandPass bumpFilterA, bumpFilterB;
    float designedBumpFrequency = -1.0f;
    BlockValues blockValues {};
    float blockValuesBias = 0.0f, blockValuesRate = 0.0f;
    bool blockValuesValid = false;
    float designedSampleRate = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeSaturation)
};
