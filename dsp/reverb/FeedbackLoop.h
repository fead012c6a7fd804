#pragma once

#include "dsp/reverb/ReverbDelayLine.h"

#include <array>

namespace ZELaudio
{
// The reverb's eight-line feedback delay network: the lines' outputs are mixed by a
// Householder reflection, scaled by the loop gain, optionally filtered, added to the
// loop input and written back. The line lengths can be modulated by eight quadrature
// oscillators, and cross-faded to a new set of lengths. Built on the message thread;
// processed on the audio thread in sub-blocks that never read unwritten samples.
struct FeedbackLoop
{
    static constexpr int numLines = 8;
    static constexpr int maxSubBlock = 256;

    // One-pole filter: coefficient a and state (initial 1 and 0).
    struct OnePole
    {
        float coefficient = 1.0f;
        float state = 0.0f;
    };

    // Eight rotating phasors side by side (one per line): every sine and cosine advances by
    // its line's step angle each sample.
    struct OscillatorBank
    {
        std::array<float, numLines> sine{}, cosine{}, sineStep{}, cosineStep{};

        void rotate() noexcept
        {
            for (int i = 0; i < numLines; ++i)
            {
                const auto s = cosine[(size_t)i] * sineStep[(size_t)i] + cosineStep[(size_t)i] * sine[(size_t)i];
                const auto c = cosineStep[(size_t)i] * cosine[(size_t)i] - sineStep[(size_t)i] * sine[(size_t)i];
                const auto correction = 1.5f - 0.5f * (s * s + c * c); // holds the amplitude at 1
                sine[(size_t)i] = s * correction;
                cosine[(size_t)i] = c * correction;
            }
        }
    };

    std::array<int, numLines> currentLengths{}; // samples
    std::array<int, numLines> targetLengths{};  // samples
    std::array<ReverbDelayLine, numLines> lines;
    std::array<OnePole, numLines> highCutFilters;
    std::array<OnePole, numLines> lowCutFilters;
    OscillatorBank oscillators;
    float loopGain = 0.0f;
    float targetLoopGain = 0.0f;
    float modulationDepthSamples = 0.0f;

    // Lines long enough for a 250 ms room plus 50 ms of modulation.
    void allocate (double sampleRate);
    // targetLengths for a room size in ms.
    void setTargetLengths (double sizeMs, double sampleRate) noexcept;
    void resetPhases() noexcept;
    void setOscillatorSteps (float rateHz, double sampleRate) noexcept;
    // Depth in samples, kept below the shortest current line.
    void setModulationDepth (float depthMs, double sampleRate) noexcept;
    // Zeroes the lines and the filter states.
    void clear() noexcept;

    // Shortest line length in use (current, and target while fading).
    int shortestLength (bool fading) const noexcept;

    // Runs the eight channels of work through the loop in place: each channel's input is
    // added into its line and replaced by that line's output. fadeWeights (null when no
    // size fade runs) blend current and target lengths and gains per sample.
    void process (float* const* work, int numSamples, const float* fadeWeights, bool highCutOn, bool lowCutOn) noexcept;

private:
    // Reads each line's output for the next numSamples samples into reads (nothing written).
    void readLines (int numSamples, const float* fadeWeights) noexcept;

    std::array<std::array<float, maxSubBlock>, numLines> reads{};
    // Reads line lineIndex at length plus its modulation offsets, with linear interpolation.
    void readFractional (int lineIndex, int length, int numSamples, float* out) noexcept;

    std::array<std::array<float, maxSubBlock>, numLines> offsets{}; // modulation, samples
    std::array<float, maxSubBlock> delays{}, scratch{};
    std::array<int, maxSubBlock> wholes{};
    std::array<float, maxSubBlock> gains{};
    std::array<float, maxSubBlock> means{};
};
} // namespace ZELaudio
