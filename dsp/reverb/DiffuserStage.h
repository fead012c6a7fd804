#pragma once

#include "dsp/reverb/ReverbDelayLine.h"

#include <array>
#include <random>

namespace ZELaudio
{
// One of the reverb's four diffuser stages: eight delays of random length (each within its
// own eighth of the stage time), then the 8 x 8 Hadamard matrix with a random sign per
// output. Built on the message thread; processed on the audio thread.
struct DiffuserStage
{
    static constexpr int numChannels = 8;
    static constexpr int maxRun = 256;

    std::array<int, numChannels> currentDelays{}; // samples
    std::array<int, numChannels> targetDelays{};  // samples
    std::array<ReverbDelayLine, numChannels> lines;
    std::array<double, numChannels> positions{}; // [0, 1): where each delay sits in its eighth
    std::array<float, numChannels> signs{};      // +-1/sqrt 8

    // Lines for a stage time of up to maximumMs at the rate.
    void allocate (double maximumMs, double sampleRate);
    // Draws the eight positions and signs (three draws per channel).
    void drawPositionsAndSigns (std::mt19937& generator);
    // targetDelays for a stage time of stageMs.
    void setTargetDelays (double stageMs, double sampleRate) noexcept;
    void clear() noexcept;

    // Delays the eight channels of inputs into work, each line reading currentDelays behind
    // (and, with fadeWeights, also targetDelays behind, blended by the weight), then mixes
    // them through the signed Hadamard matrix. inputs may be work itself; an input channel
    // may also be an earlier channel of work.
    void process (const float* const* inputs, float* const* work, int numSamples, const float* fadeWeights) noexcept;

private:
    // Without a fade: each run written to all lines, then mixed from them straight into
    // work. False (nothing done) where a line is too short for a run of one.
    bool processFused (const float* const* inputs, float* const* work, int numSamples) noexcept;
};
} // namespace ZELaudio
