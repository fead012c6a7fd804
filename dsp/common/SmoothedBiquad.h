#pragma once

#include <array>
#include <cstddef>

// One channel of a biquad whose design may change at any moment without the filter
// blowing up. At rest it runs in transposed direct form II with exactly the designed
// coefficients. A new design is reached over a ramp that runs as a trapezoidal
// state-variable filter: its integrator states stay bounded however fast its coefficients
// move, which a direct form's state does not. The state is carried across both switches,
// so the sound continues through a change.
//
// Threads: audio thread (or while no audio runs); no allocation, no lock.
class SmoothedBiquad
{
public:
    // Normalised coefficients b0, b1, b2, a1, a2.
    using Coefficients = std::array<float, 5>;

    // Normalises b0, b1, b2, a0, a1, a2 by a0 as juce::dsp::IIR::Coefficients does.
    static Coefficients normalise (const std::array<float, 6>& design) noexcept;

    // Takes a design at once with a clear state (a filter that starts).
    void reset (const Coefficients& design) noexcept;
    // Clears the state and ends a ramp at its design.
    void clearState() noexcept;
    // Moves to a design over rampSamples samples (at least 1), continuing from the current
    // state. Before the first design this is reset. An unchanged design changes nothing.
    void moveTo (const Coefficients& design, int rampSamples) noexcept;

    float processSample (float x) noexcept { return remaining > 0 ? rampSample (x) : restSample (x); }
    // A block, then state values below the limit are zeroed.
    void process (float* samples, size_t numSamples, float flushLimit = 1.0e-15f) noexcept;

    bool isRamping() const noexcept { return remaining > 0; }
    // At rest with the identity design and a clear state: it would pass every sample
    // unchanged, so it need not run.
    bool isIdle() const noexcept;
    const Coefficients& getDesign() const noexcept { return designed; }

    // Zeroes state values whose magnitude is below the limit (after a block).
    void flushDenormals (float limit = 1.0e-15f) noexcept;

    // At rest: the transposed direct form II state. The chain's fast path runs these.
    float s1 = 0.0f, s2 = 0.0f;

private:
    // Trapezoidal state-variable form: cutoff g = tan (pi f / rate), damping k and the mix
    // of input, band-pass and low-pass outputs.
    struct Svf
    {
        float g = 0.0f, k = 0.0f, m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    };

    static Svf toSvf (const Coefficients& design) noexcept;
    float restSample (float x) noexcept
    {
        // The arithmetic of juce::dsp::IIR::Filter.
        const auto& c = designed;
        const auto y = (x * c[0]) + s1;
        s1 = (x * c[1]) - (y * c[3]) + s2;
        s2 = (x * c[2]) - (y * c[4]);
        return y;
    }
    float rampSample (float x) noexcept;
    void enterRamp() noexcept;
    void leaveRamp() noexcept;

    Coefficients designed { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    bool hasDesign = false;
    Svf now, step, target;
    int remaining = 0;
};
