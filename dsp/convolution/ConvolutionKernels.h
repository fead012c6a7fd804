#pragma once

// The inner loops of the convolution, in one set per instruction set: a portable set and,
// where the processor has them, an AVX2/FMA set and an AVX-512 set that gives the AVX2
// set's bits on wider vectors. The set is chosen once, on first use (the message thread,
// when the convolver plans), and read-only afterwards.
struct ConvolutionKernels
{
    const char* name;

    // Split-radix transforms (see SplitRadixFft); tables[log2 n] is the twiddle table of size n.
    void (*forwardFft) (int n, float* data, const float* const* tables) noexcept;
    void (*inverseFft) (int n, float* data, const float* const* tables) noexcept;

    // acc[j] += x[j] * h[j] for numComplex interleaved complex values.
    void (*multiplyAccumulate) (float* acc, const float* x, const float* h, int numComplex) noexcept;
    // acc[j] = x[j] * h[j] with the bits multiplyAccumulate gives on a zeroed acc.
    void (*multiply) (float* acc, const float* x, const float* h, int numComplex) noexcept;

    // out[i] = sum over k < numTaps of reversedTaps[k] * history[i + k], for i < numOutputs,
    // summed in double precision.
    void (*directConvolve) (float* out, const double* history, const double* reversedTaps, int numTaps,
                            int numOutputs) noexcept;

    // The fastest set this processor runs.
    static const ConvolutionKernels& active() noexcept;
    // Every set this processor runs, portable first, then AVX2, then AVX-512 (for tests
    // and the bench).
    static int numAvailable() noexcept;
    static const ConvolutionKernels& available (int index) noexcept;

    static const ConvolutionKernels& portable() noexcept;
    // Null when the processor lacks AVX2 or FMA.
    static const ConvolutionKernels* avx2() noexcept;
    // Null when the processor lacks AVX-512 (F, DQ, VL) or the AVX2 set.
    static const ConvolutionKernels* avx512() noexcept;
};
