#pragma once

// Deterministic noise and a small FFT for the impulse-response generator (standard
// library only, so the generator builds and runs before anything else).
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

class Noise
{
public:
    explicit Noise (std::uint32_t seed) : engine (seed) {}

    // Uniform in (0, 1), from the raw 32-bit output (the same on every platform).
    double uniform() { return ((double) engine() + 0.5) / 4294967296.0; }

    double bipolar() { return 2.0 * uniform() - 1.0; }

    // Standard normal, Box-Muller.
    double gaussian();

private:
    std::mt19937 engine;
    bool hasSpare = false;
    double spare = 0.0;
};

using ComplexVector = std::vector<std::complex<double>>;

// In-place radix-2 DFT, X[k] = sum x[n] e^(-2 pi i k n / N); inverse includes the 1 / N.
void transform (ComplexVector& data, bool inverse);

// One-pole filters over a whole signal, cut-off in Hz.
void lowPass (std::vector<double>& signal, double cutoffHz, double sampleRate);
void highPass (std::vector<double>& signal, double cutoffHz, double sampleRate);
