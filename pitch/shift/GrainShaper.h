#pragma once

#include <complex>
#include <limits>
#include <utility>
#include <vector>

namespace ZELaudio
{
// Windows a two-period grain and, when asked, moves its spectral envelope (the formants)
// by a ratio: a cepstrally smoothed log spectrum of the windowed grain is read back at
// the warped frequencies and applied as a gain, so the harmonic fine structure stays.
// Threading: built on the message thread; shape is called on the audio thread by one
// owner and never allocates.
class GrainShaper
{
public:
    // capacity: the longest grain to reshape, in samples.
    explicit GrainShaper (int capacity);

    // grainInput and grainOutput hold left + right samples; the raised-cosine window
    // rises over the first left samples and falls over the last right ones. A ratio
    // above 1 moves the formants up by that ratio. cepstralBase (samples, usually the
    // left period) sets the quefrency above which the cepstrum is cut away.
    void shape (const float* grainInput, int left, int right, float ratio, float cepstralBase, float* grainOutput);

    // The same for a grain sampled around a fractional centre: count samples, the window
    // peaks at index centre and rises over left samples before it, falls over right after.
    // With whole numbers (centre = left, count = left + right) it is shape above.
    void shapeAround (const float* grainInput, int count, double centre, double left, double right, float ratio,
                      float cepstralBase, float* grainOutput);

    // In-place radix-2 transform of getTransformSize() values; the inverse divides by the size.
    // (The reshaping itself runs on the split-radix transform at each grain's own size.)
    void transform (std::complex<float>* data, bool inverse) const;

    // Takes over other's kept window and cepstral weights (and its working buffers); other
    // has the same capacity, so everything is copied into place. Audio thread; no allocation.
    void copyStateFrom (const GrainShaper& other);

    int getCapacity() const { return capacity; }
    int getTransformSize() const { return size; }

private:
    // Window and (withSqrt) its square root; the raised cosine is the square of a half sine.
    template <bool withSqrt>
    void computeWindow (int count, double centre, double left, double right, float* destination,
                        float* sqrtDestination) const;
    void computeLogEnvelope (int n, float cepstralBase);
    void warpSpectrum (int n, float ratio);
    // Where the split-radix transform of size n keeps bin k (of the e^-i convention).
    const int* binPositions (int n) const;
    // For each position of that transform, the bin k it holds folded to min (k, n - k).
    const int* foldedBins (int n) const;

    int capacity = 0; // n
    int size = 0;     // N
    std::vector<std::complex<float>> spectrum, cepstrum;
    std::vector<std::vector<int>> positions; // per log2 of the size, from 64 up
    std::vector<std::vector<int>> folded;    // the same sizes
    std::vector<std::complex<float>> twiddles; // exp (-2 pi i k / N), k < N / 2
    std::vector<std::pair<int, int>> bitReversalSwaps;
    std::vector<float> logEnvelope; // N / 2 + 1 values
    std::vector<float> window, sqrtWindow;
    int windowCount = -1; // the grain window was computed for
    bool windowHasSqrt = false; // sqrtWindow holds the kept window's square root
    double windowCentre = -1.0, windowLeft = -1.0, windowRight = -1.0;
    std::vector<float> cutoffWeights;      // cepstral weights, N / 2 + 1 values
    std::vector<float> gains;              // the warp's gains, N / 2 + 1 values
    float weightsCutoff = std::numeric_limits<float>::quiet_NaN(); // the cut-off they were computed for
    int weightsSize = 0;                                            // and the transform size
};
} // namespace ZELaudio
