#pragma once

#include "dsp/eq/FilterChain.h"

#include <array>
#include <atomic>
#include <cstdint>

// What one stage of the EQ was designed from. Cut stages use frequency only (their Q is
// the Butterworth 1 / sqrt 2, their gain 0 dB).
struct EQStageSettings
{
    float frequency = 1000.0f; // Hz, before the design clamps it to the sample rate
    float gainDb = 0.0f;
    float q = 0.71f;
    bool bypassed = false;
};

// The settings the EQ's last block used, stage by stage: enough for an editor to draw the
// response with its own coefficients.
struct EQSettings
{
    double sampleRate = 48000.0;
    int style = 0;
    bool bypassed = false;
    std::array<EQStageSettings, numEQStages> stages {};
};

// Bit for bit (a NaN equals itself, -0 differs from +0): equal settings give equal designs.
bool operator== (const EQStageSettings& a, const EQStageSettings& b) noexcept;
bool operator== (const EQSettings& a, const EQSettings& b) noexcept;
inline bool operator!= (const EQSettings& a, const EQSettings& b) noexcept { return ! (a == b); }

// Hands EQSettings from one writer (the audio thread, or prepare while no audio runs) to any
// number of readers without a lock: a sequence counter tells a reader whether its copy was
// torn by a concurrent write. The writer never waits.
class EQSettingsSnapshot
{
public:
    void publish (const EQSettings& settings) noexcept;

    // Any thread. False when no untorn copy could be taken in a few attempts; the
    // destination is then left as it was.
    bool read (EQSettings& destination) const noexcept;

private:
    static constexpr int valuesPerStage = 4;
    static constexpr int numValues = 2 + valuesPerStage * numEQStages;

    std::atomic<std::uint32_t> sequence { 0 };
    std::atomic<double> sampleRate { 48000.0 };
    std::array<std::atomic<float>, numValues> values {};
};
