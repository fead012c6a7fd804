#pragma once

#include <cstdint>

namespace ZELaudio
{
// The detector's inner loops, in one set per instruction set: a portable set (SSE2 where
// the build has it) and, where the processor has them, an AVX2 and an AVX-512 set. Every integer sum is the
// same in each set; the float estimates differ only in the order of their additions. The
// set is chosen once, when a detector is built, and read-only afterwards.
struct DetectorKernels
{
    // Correlations of the lags firstLag to firstLag + count - 1.
    struct LagRun
    {
        int firstLag;
        int count;
        std::uint32_t* correlations;
    };

    // Float estimates of the sums of (a[j] - b[j])^2 and a[j]^2 + b[j]^2.
    struct Estimate
    {
        float difference = 0.0f, energy = 0.0f;
    };

    const char* name;

    // Moves each run's correlations on by the numSamples newest samples, x[0] the newest,
    // as one call per sample from the oldest of them would: for every lag L and j from 0
    // to numSamples - 1, c[L] += (int) (x[-j - L] * x[-j] * scale)
    // - (int) (x[-j - L] * x[-j - 2 L] * scale), wrapping. Reads x[-2 L - 15 - (numSamples
    // - 1)] at most, L the largest lag of a run (the histories hold that much more).
    void (*followLagsOver) (const float* x, float scale, const LagRun* runs, int numRuns, int numSamples) noexcept;

    void followLags (const float* x, float scale, const LagRun* runs, int numRuns, int numSamples = 1) const noexcept
    {
        followLagsOver (x, scale, runs, numRuns, numSamples);
    }

    // The same for the coarse lags 2 to 96 (index lag - 2), and their energies:
    // e[L] += (int) (x[0] x[0] scale) - (int) (x[-2 L] x[-2 L] scale).
    void (*followCoarseLags) (const float* x, float scale, std::uint32_t* energy,
                              std::uint32_t* correlation) noexcept;

    Estimate (*estimateSums) (const float* a, const float* b, int n) noexcept;
    // The difference part alone.
    float (*estimateDifference) (const float* a, const float* b, int n) noexcept;

    // The lags of the track step: lag firstLag + i has the correlation correlations[i] and
    // the energy (int32) (newest - older[-2 i]) (low halves of the running totals). A lag
    // is accepted when threshold x energy >= difference (energy - 2 x correlation, as
    // floats) and energy - silenceSlack >= silenceBound x lag (64-bit).
    struct TrackLags
    {
        const std::uint32_t* correlations;
        const std::uint64_t* older;
        std::uint64_t newest;
        int firstLag, count;
        float threshold;
        std::int64_t silenceBound;
        int silenceSlack;
    };

    // Index of the accepted lag with the smallest difference (the first on ties), -1 when
    // none is accepted.
    struct TrackBest
    {
        int index = -1;
        float difference = 0.0f;
    };

    TrackBest (*scanTrackLags) (const TrackLags& lags) noexcept;

    // (double) estimateDifference (a, b, n) > threshold, the same answer, found sooner
    // when a part of the sum is already above it.
    bool (*differenceExceeds) (const float* a, const float* b, int n, double threshold) noexcept;

    // The fastest set this processor runs.
    static const DetectorKernels& active() noexcept;
    // Every set this processor runs, portable first (for tests).
    static int numAvailable() noexcept;
    static const DetectorKernels& available (int index) noexcept;

    static const DetectorKernels& portable() noexcept;
    // Null when the processor lacks AVX2 or FMA.
    static const DetectorKernels* avx2() noexcept;
    // Null when the processor lacks AVX-512 (foundation) or AVX2.
    static const DetectorKernels* avx512() noexcept;
};
} // namespace ZELaudio
