#pragma once

// The complex FFT of the partitioned convolution: N complex values stored as interleaved
// floats (real, imaginary), transformed in place, for every power of two N from 2 to
// 32768. forward leaves the spectrum in a fixed scrambled order (see order) and inverse
// takes that order and returns natural order, so a convolution that multiplies spectra
// bin by bin never reorders. Neither direction scales: inverse (forward (x)) = N x.
//
// forward: position p holds X (order (p, N)) with X (f) = sum_n x (n) e^(+2 pi i f n / N).
// inverse: position n receives sum_f X (f) e^(-2 pi i f n / N).
//
// Threading: buildTwiddleTables runs once on the message thread before the first
// transform (the convolver calls it when it plans); afterwards the tables are read-only
// and the transforms, which use no other shared state, may run on the audio thread.
class SplitRadixFft
{
public:
    static constexpr int minSize = 2;
    static constexpr int maxSize = 32768;

    // Builds the shared twiddle tables; idempotent and safe to call from several threads.
    static void buildTwiddleTables();

    static void forward (int n, float* data) noexcept;
    static void inverse (int n, float* data) noexcept;

    // The frequency that forward leaves at position p.
    static int order (int position, int n) noexcept;

    static bool isValidSize (int n) noexcept;

    // Twiddle table of size n (32 ... 32768): n / 4 pairs (cos, sin) of 2 pi k / n,
    // k = 0 ... n / 4 - 1. Null before buildTwiddleTables or for other sizes.
    static const float* twiddles (int n) noexcept;

    // Tables indexed by log2 of the size, for the transform kernels.
    static const float* const* tables() noexcept;
};
