#include "pitch/shift/GrainShaper.h"

#include "dsp/convolution/SplitRadixFft.h"
#include "pitch/shift/EnvelopeMaths.h"
#include "pitch/IntegerConversion.h"
#include "pitch/RadixTwoTables.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_GRAIN_SHAPER_SSE 1
#else
#define ZEL_GRAIN_SHAPER_SSE 0
#endif

namespace ZELaudio
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
constexpr float unitRatioTolerance = 0.0001f;
constexpr float silentGrainEnergy = 1.0e-14f;
constexpr float silentOutputEnergy = 1.0e-20f;
constexpr float powerFloorShare = 1.0e-8f;
constexpr float slopeAboveTop = 1.38f; // log-envelope fall per octave beyond the top bin
constexpr float lowestExponent = EnvelopeMaths::lowestExponent, highestExponent = EnvelopeMaths::highestExponent;

constexpr int minimumTransformSize = 64;

// Zeros count floats with plain vector stores, in line.
void clearValues (float* values, int count) noexcept
{
    int k = 0;
#if ZEL_GRAIN_SHAPER_SSE
    const auto zero = _mm_setzero_ps();
    for (; k + 8 <= count; k += 8)
    {
        _mm_storeu_ps (values + k, zero);
        _mm_storeu_ps (values + k + 4, zero);
    }
#endif
    for (; k < count; ++k)
        values[k] = 0.0f;
}

void clearValues (std::complex<float>* values, int count) noexcept
{
    clearValues (reinterpret_cast<float*> (values), 2 * count);
}

int transformSizeFor (int capacity)
{
    return (int) std::max<std::int64_t> (minimumTransformSize,
                                         IntegerConversion::powerOfTwoAtLeast (2 * (std::int64_t) capacity));
}
} // namespace

GrainShaper::GrainShaper (int grainCapacity)
    : capacity (std::max (4, grainCapacity)), size (transformSizeFor (capacity))
{
    spectrum.assign ((size_t) size, {});
    cepstrum.assign ((size_t) size, {});
    twiddles = RadixTwoTables::twiddles (size);
    bitReversalSwaps = RadixTwoTables::bitReversalSwaps (size);
    logEnvelope.assign ((size_t) size / 2 + 1, 0.0f);
    cutoffWeights.assign ((size_t) size / 2 + 1, 0.0f);
    gains.assign ((size_t) size / 2 + 1, 0.0f);
    window.assign ((size_t) capacity, 0.0f);
    sqrtWindow.assign ((size_t) capacity, 0.0f);

    // The split-radix transform leaves its spectrum scrambled, with e^+i: bin k of the
    // usual e^-i convention lies where it puts frequency n - k.
    SplitRadixFft::buildTwiddleTables();
    for (int n = minimumTransformSize; n <= size; n *= 2)
    {
        std::vector<int> table ((size_t) n);
        for (int p = 0; p < n; ++p)
            table[(size_t) ((n - SplitRadixFft::order (p, n)) & (n - 1))] = p;
        std::vector<int> bins ((size_t) n);
        for (int k = 0; k < n; ++k)
            bins[(size_t) table[(size_t) k]] = std::min (k, n - k);
        positions.push_back (std::move (table));
        folded.push_back (std::move (bins));
    }
}

void GrainShaper::copyStateFrom (const GrainShaper& other)
{
    // The tables follow from the capacity alone.
    jassert (other.capacity == capacity && other.size == size && other.positions.size() == positions.size()
             && other.twiddles.size() == twiddles.size() && other.bitReversalSwaps.size() == bitReversalSwaps.size());
    const auto copyInto = [] (const auto& from, auto& to)
    {
        jassert (from.size() == to.size());
        std::copy (from.begin(), from.end(), to.begin());
    };
    copyInto (other.spectrum, spectrum);
    copyInto (other.cepstrum, cepstrum);
    copyInto (other.logEnvelope, logEnvelope);
    copyInto (other.window, window);
    copyInto (other.sqrtWindow, sqrtWindow);
    windowCount = other.windowCount;
    windowHasSqrt = other.windowHasSqrt;
    windowCentre = other.windowCentre;
    windowLeft = other.windowLeft;
    windowRight = other.windowRight;
    copyInto (other.cutoffWeights, cutoffWeights);
    copyInto (other.gains, gains);
    weightsCutoff = other.weightsCutoff;
    weightsSize = other.weightsSize;
}

const int* GrainShaper::binPositions (int n) const
{
    auto index = 0;
    for (auto m = minimumTransformSize; m < n; m *= 2)
        ++index;
    return positions[(size_t) index].data();
}

const int* GrainShaper::foldedBins (int n) const
{
    auto index = 0;
    for (auto m = minimumTransformSize; m < n; m *= 2)
        ++index;
    return folded[(size_t) index].data();
}

template <bool withSqrt>
void GrainShaper::computeWindow (int count, double centre, double left, double right, float* destination,
                                 float* sqrtDestination) const
{
    // sin (pi phase) by a rotating phasor on each side of the centre: the phase moves by
    // 0.5 / left per sample before it and 0.5 / right after.
    const auto firstAfter = std::clamp ((int) std::ceil (centre), 0, count);
    const auto leftStep = left > 0.0 ? 0.5 / left : 0.0, rightStep = right > 0.0 ? 0.5 / right : 0.0;
    const auto leftStart = 0.5 * (0.0 - centre + left) * (left > 0.0 ? 1.0 / left : 0.0);
    const auto rightStart = 0.5 + 0.5 * ((double) firstAfter - centre) * (right > 0.0 ? 1.0 / right : 0.0);
    const auto leftAngle = (double) pi * leftStart, rightAngle = (double) pi * rightStart;
    const auto leftDelta = (double) pi * leftStep, rightDelta = (double) pi * rightStep;

    // One side's phasor from sample from to sample to.
    const auto run = [destination, sqrtDestination] (int from, int to, double c, double s, double dc, double ds)
    {
        for (int k = from; k < to; ++k)
        {
            const auto value = (float) std::max (0.0, s);
            if constexpr (withSqrt)
                sqrtDestination[k] = value;
            destination[k] = value * value;
            const auto nextC = c * dc - s * ds;
            s = s * dc + c * ds;
            c = nextC;
        }
    };
    const auto common = std::min (firstAfter, count - firstAfter);
#if ZEL_GRAIN_SHAPER_SSE
    if (common > 0)
    {
        // Both sides at once, one lane each, while both run; the longer one then goes on alone.
        const auto leftDc = std::cos (leftDelta), leftDs = std::sin (leftDelta);
        const auto rightDc = std::cos (rightDelta), rightDs = std::sin (rightDelta);
        auto c = _mm_set_pd (std::cos (rightAngle), std::cos (leftAngle));
        auto s = _mm_set_pd (std::sin (rightAngle), std::sin (leftAngle));
        const auto dc = _mm_set_pd (rightDc, leftDc), ds = _mm_set_pd (rightDs, leftDs);
        const auto zero = _mm_setzero_pd();
        auto* rightSqrt = withSqrt ? sqrtDestination + firstAfter : nullptr;
        auto* rightWindow = destination + firstAfter;
        int k = 0;
        // Four steps at a time, their values gathered per side for whole stores.
        const auto step = [&c, &s, dc, ds, zero]
        {
            // max (s, 0) is std::max (0.0, s): s where s > 0, else 0 (also for NaN and -0).
            const auto value = _mm_cvtpd_ps (_mm_max_pd (s, zero));
            const auto nextC = _mm_sub_pd (_mm_mul_pd (c, dc), _mm_mul_pd (s, ds));
            s = _mm_add_pd (_mm_mul_pd (s, dc), _mm_mul_pd (c, ds));
            c = nextC;
            return value;
        };
        for (; k + 4 <= common; k += 4)
        {
            const auto v0 = step();
            const auto v1 = step();
            const auto v2 = step();
            const auto v3 = step();
            const auto early = _mm_unpacklo_ps (v0, v1), late = _mm_unpacklo_ps (v2, v3); // left, left, right, right
            const auto lefts = _mm_movelh_ps (early, late), rights = _mm_movehl_ps (late, early);
            if constexpr (withSqrt)
            {
                _mm_storeu_ps (sqrtDestination + k, lefts);
                _mm_storeu_ps (rightSqrt + k, rights);
            }
            _mm_storeu_ps (destination + k, _mm_mul_ps (lefts, lefts));
            _mm_storeu_ps (rightWindow + k, _mm_mul_ps (rights, rights));
        }
        for (; k < common; ++k)
        {
            const auto value = _mm_cvtpd_ps (_mm_max_pd (s, zero));
            const auto square = _mm_mul_ps (value, value);
            if constexpr (withSqrt)
            {
                _mm_store_ss (sqrtDestination + k, value);
                _mm_store_ss (rightSqrt + k, _mm_shuffle_ps (value, value, _MM_SHUFFLE (1, 1, 1, 1)));
            }
            _mm_store_ss (destination + k, square);
            _mm_store_ss (rightWindow + k, _mm_shuffle_ps (square, square, _MM_SHUFFLE (1, 1, 1, 1)));
            const auto nextC = _mm_sub_pd (_mm_mul_pd (c, dc), _mm_mul_pd (s, ds));
            s = _mm_add_pd (_mm_mul_pd (s, dc), _mm_mul_pd (c, ds));
            c = nextC;
        }
        double cs[2], ss[2];
        _mm_storeu_pd (cs, c);
        _mm_storeu_pd (ss, s);
        if (firstAfter > common)
            run (common, firstAfter, cs[0], ss[0], leftDc, leftDs);
        else
            run (firstAfter + common, count, cs[1], ss[1], rightDc, rightDs);
        return;
    }
#endif
    if (firstAfter > 0)
        run (0, firstAfter, std::cos (leftAngle), std::sin (leftAngle), std::cos (leftDelta), std::sin (leftDelta));
    if (count > firstAfter)
        run (firstAfter, count, std::cos (rightAngle), std::sin (rightAngle), std::cos (rightDelta),
             std::sin (rightDelta));
}

void GrainShaper::shape (const float* grainInput, int left, int right, float ratio, float cepstralBase,
                         float* grainOutput)
{
    if (left < 0 || right < 0)
        return;
    shapeAround (grainInput, left + right, (double) left, (double) left, (double) right, ratio, cepstralBase,
                 grainOutput);
}

void GrainShaper::shapeAround (const float* grainInput, int count, double centre, double left, double right,
                               float ratio, float cepstralBase, float* grainOutput)
{
    const auto n = count;
    if (n <= 0)
        return;
    const auto reshape =
        std::abs (ratio - 1.0f) > unitRatioTolerance && ratio > 0.0f && std::isfinite (ratio) && n >= 4;
    if (n > capacity)
    {
        // Longer than the window buffer: the plainly windowed grain, a chunk at a time.
        float chunk[64], sqrtChunk[64];
        for (int from = 0; from < n; from += 64)
        {
            const auto length = std::min (64, n - from);
            computeWindow<false> (length, centre - from, left, right, chunk, sqrtChunk);
            for (int k = 0; k < length; ++k)
                grainOutput[from + k] = chunk[k] * grainInput[from + k];
        }
        return;
    }

    // Successive grains often share their shape, so the window is kept.
    // The square root is computed only for a grain that is reshaped (and kept with the window).
    if (n != windowCount || centre != windowCentre || left != windowLeft || right != windowRight
        || (reshape && ! windowHasSqrt))
    {
        if (reshape)
            computeWindow<true> (n, centre, left, right, window.data(), sqrtWindow.data());
        else
            computeWindow<false> (n, centre, left, right, window.data(), sqrtWindow.data());
        windowHasSqrt = reshape;
        windowCount = n;
        windowCentre = centre;
        windowLeft = left;
        windowRight = right;
    }

    const auto* windowValues = window.data();
    if (! reshape)
    {
        for (int k = 0; k < n; ++k)
            grainOutput[k] = windowValues[k] * grainInput[k];
        return;
    }
    float inputEnergy = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        grainOutput[k] = windowValues[k] * grainInput[k];
        inputEnergy += grainOutput[k] * grainOutput[k];
    }
    if (inputEnergy < silentGrainEnergy)
        return;

    // One transform carries both real signals: the windowed grain (for the envelope) as
    // the real part and the grain under the square-root window (to reshape) as the
    // imaginary part; they are told apart by symmetry below.
    // Each grain is transformed at its own size, at least twice its length.
    const auto N = std::min (size, transformSizeFor (n));
    const auto* bin = binPositions (N);
    const auto start = (N - n) / 2;
    clearValues (spectrum.data(), start);
    clearValues (spectrum.data() + start + n, N - start - n);
    {
        auto* z = reinterpret_cast<float*> (spectrum.data() + start);
        const auto* sqrtValues = sqrtWindow.data();
        int k = 0;
#if ZEL_GRAIN_SHAPER_SSE
        for (; k + 4 <= n; k += 4)
        {
            const auto windowed = _mm_loadu_ps (grainOutput + k);
            const auto rooted = _mm_mul_ps (_mm_loadu_ps (sqrtValues + k), _mm_loadu_ps (grainInput + k));
            _mm_storeu_ps (z + 2 * k, _mm_unpacklo_ps (windowed, rooted));
            _mm_storeu_ps (z + 2 * k + 4, _mm_unpackhi_ps (windowed, rooted));
        }
#endif
        for (; k < n; ++k)
        {
            z[2 * k] = grainOutput[k];
            z[2 * k + 1] = sqrtValues[k] * grainInput[k];
        }
    }
    SplitRadixFft::forward (N, reinterpret_cast<float*> (spectrum.data()));

    const auto half = N / 2;
    const auto separate = [this, bin, N] (int k)
    {
        const auto mirror = (N - k) & (N - 1);
        auto& atK = spectrum[(size_t) bin[k]];
        auto& atMirror = spectrum[(size_t) bin[mirror]];
        const auto zk = atK, zm = atMirror;
        const auto envelopeRe = 0.5f * (zk.real() + zm.real()), envelopeIm = 0.5f * (zk.imag() - zm.imag());
        logEnvelope[(size_t) k] = envelopeRe * envelopeRe + envelopeIm * envelopeIm; // power for now
        const std::complex<float> shaped { 0.5f * (zk.imag() + zm.imag()), 0.5f * (zm.real() - zk.real()) };
        atK = shaped;
        atMirror = std::conj (shaped);
    };
    // Bins 0 and N / 2 are their own mirrors.
    separate (0);
    int bin2 = 1;
#if ZEL_GRAIN_SHAPER_SSE
    {
        // Two bins and their mirrors at a time, [re, im, re, im]; each lane does the scalar
        // form's operations.
        auto* z = reinterpret_cast<float*> (spectrum.data());
        const auto halves = _mm_set1_ps (0.5f);
        const auto conjugate = _mm_set_ps (-0.0f, 0.0f, -0.0f, 0.0f);
        auto* power = logEnvelope.data();
        const auto pairAt = [z] (int first, int second)
        {
            const auto low = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (z + 2 * first));
            return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (z + 2 * second));
        };
        for (; bin2 + 2 <= half; bin2 += 2)
        {
            const auto k0 = bin[bin2], k1 = bin[bin2 + 1], m0 = bin[N - bin2], m1 = bin[N - bin2 - 1];
            const auto atK = pairAt (k0, k1), atMirror = pairAt (m0, m1);
            const auto sums = _mm_mul_ps (halves, _mm_add_ps (atK, atMirror));       // envelope re, shaped re
            const auto differences = _mm_mul_ps (halves, _mm_sub_ps (atK, atMirror)); // envelope im in odd lanes
            const auto backs = _mm_mul_ps (halves, _mm_sub_ps (atMirror, atK));       // shaped im in even lanes
            const auto gathered = _mm_shuffle_ps (sums, differences, _MM_SHUFFLE (3, 1, 2, 0)); // re, re, im, im
            const auto envelope = _mm_shuffle_ps (gathered, gathered, _MM_SHUFFLE (3, 1, 2, 0));
            const auto squares = _mm_mul_ps (envelope, envelope);
            const auto powers = _mm_add_ps (squares, _mm_shuffle_ps (squares, squares, _MM_SHUFFLE (2, 3, 0, 1)));
            _mm_store_ss (power + bin2, powers);
            _mm_store_ss (power + bin2 + 1, _mm_movehl_ps (powers, powers));
            const auto parts = _mm_shuffle_ps (sums, backs, _MM_SHUFFLE (2, 0, 3, 1)); // re, re, im, im
            const auto shaped = _mm_shuffle_ps (parts, parts, _MM_SHUFFLE (3, 1, 2, 0));
            const auto mirrored = _mm_xor_ps (shaped, conjugate);
            _mm_storel_pi (reinterpret_cast<__m64*> (z + 2 * k0), shaped);
            _mm_storeh_pi (reinterpret_cast<__m64*> (z + 2 * k1), shaped);
            _mm_storel_pi (reinterpret_cast<__m64*> (z + 2 * m0), mirrored);
            _mm_storeh_pi (reinterpret_cast<__m64*> (z + 2 * m1), mirrored);
        }
    }
#endif
    for (; bin2 <= half; ++bin2)
        separate (bin2);

    computeLogEnvelope (N, cepstralBase);
    warpSpectrum (N, ratio);
    SplitRadixFft::inverse (N, reinterpret_cast<float*> (spectrum.data()));

    const auto scale = 1.0f / (float) N;
    float outputEnergy = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        grainOutput[k] = sqrtWindow[(size_t) k] * scale * spectrum[(size_t) (start + k)].real();
        outputEnergy += grainOutput[k] * grainOutput[k];
    }
    if (outputEnergy > silentOutputEnergy)
    {
        const auto gain = std::sqrt (inputEnergy / outputEnergy);
        for (int k = 0; k < n; ++k)
            grainOutput[k] *= gain;
    }
}

// Turns the power spectrum in logEnvelope into the cepstrally smoothed log envelope, at
// transform size N.
void GrainShaper::computeLogEnvelope (int N, float cepstralBase)
{
    const auto half = N / 2;
    const auto* bin = binPositions (N);
    const auto largest = *std::max_element (logEnvelope.begin(), logEnvelope.begin() + half + 1);
    const auto floor = powerFloorShare * largest;
    // The logarithms first, in place, then spread to the transform's order.
    auto* magnitudes = logEnvelope.data();
    EnvelopeMaths::halfLogs (magnitudes, half + 1, floor);
    // Position by position: bins k and N - k share a logarithm.
    const auto* foldedBin = foldedBins (N);
    auto* scrambled = cepstrum.data();
    int p = 0;
#if ZEL_GRAIN_SHAPER_SSE
    for (; p + 4 <= N; p += 4)
    {
        // Each load leaves a zero imaginary part beside its value.
        const auto v0 = _mm_load_ss (magnitudes + foldedBin[p]), v1 = _mm_load_ss (magnitudes + foldedBin[p + 1]);
        const auto v2 = _mm_load_ss (magnitudes + foldedBin[p + 2]), v3 = _mm_load_ss (magnitudes + foldedBin[p + 3]);
        auto* z = reinterpret_cast<float*> (scrambled + p);
        _mm_storeu_ps (z, _mm_movelh_ps (v0, v1));
        _mm_storeu_ps (z + 4, _mm_movelh_ps (v2, v3));
    }
#endif
    for (; p < N; ++p)
        scrambled[p] = magnitudes[foldedBin[p]];
    SplitRadixFft::inverse (N, reinterpret_cast<float*> (cepstrum.data()));

    // Successive grains mostly share their cut-off, so the weights are kept; they include
    // the inverse transform's 1 / N.
    // N is a power of two, so multiplying by 1 / N gives the quotient's bits exactly.
    const auto cutoff = std::clamp (0.5f * cepstralBase, 6.0f, (float) N / 4.0f);
    if (! (cutoff == weightsCutoff) || weightsSize != N)
    {
        const auto inverseSize = 1.0f / (float) N;
        int q = 0;
        for (; q <= half && (float) q < cutoff; ++q)
            cutoffWeights[(size_t) q] = inverseSize;
        for (; q <= half && (float) q < 1.5f * cutoff; ++q)
            cutoffWeights[(size_t) q] =
                0.5f * (1.0f + std::cos (pi * ((float) q - cutoff) / (0.5f * cutoff))) * inverseSize;
        if (q <= half)
            clearValues (cutoffWeights.data() + q, half + 1 - q);
        weightsCutoff = cutoff;
        weightsSize = N;
    }
    // The bins above the middle mirror those below it, in reverse.
    auto* values = reinterpret_cast<float*> (cepstrum.data());
    const auto* weights = cutoffWeights.data();
    int q = 0;
#if ZEL_GRAIN_SHAPER_SSE
    // Four, then two quefrencies at a time, each weight on its real and imaginary part; N >= 64.
    for (; q + 4 <= half; q += 4)
    {
        const auto four = _mm_loadu_ps (weights + q);
        _mm_storeu_ps (values + 2 * q, _mm_mul_ps (_mm_loadu_ps (values + 2 * q), _mm_unpacklo_ps (four, four)));
        _mm_storeu_ps (values + 2 * q + 4,
                       _mm_mul_ps (_mm_loadu_ps (values + 2 * q + 4), _mm_unpackhi_ps (four, four)));
    }
    for (; q + 2 <= half; q += 2)
    {
        const auto pair = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (weights + q));
        _mm_storeu_ps (values + 2 * q, _mm_mul_ps (_mm_loadu_ps (values + 2 * q), _mm_unpacklo_ps (pair, pair)));
    }
#endif
    for (; q <= half; ++q)
    {
        values[2 * q] *= weights[q];
        values[2 * q + 1] *= weights[q];
    }
#if ZEL_GRAIN_SHAPER_SSE
    for (; q + 4 <= N; q += 4)
    {
        // weights[N - q - 3] to weights[N - q], each twice, in the order of q to q + 3.
        const auto four = _mm_loadu_ps (weights + N - q - 3);
        _mm_storeu_ps (values + 2 * q,
                       _mm_mul_ps (_mm_loadu_ps (values + 2 * q), _mm_shuffle_ps (four, four, _MM_SHUFFLE (2, 2, 3, 3))));
        _mm_storeu_ps (values + 2 * q + 4, _mm_mul_ps (_mm_loadu_ps (values + 2 * q + 4),
                                                       _mm_shuffle_ps (four, four, _MM_SHUFFLE (0, 0, 1, 1))));
    }
    for (; q + 2 <= N; q += 2)
    {
        // weights[N - q - 1], weights[N - q], each twice, in the order of q + 1, q.
        const auto pair = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (weights + N - q - 1));
        const auto reversed = _mm_shuffle_ps (pair, pair, _MM_SHUFFLE (0, 0, 1, 1));
        _mm_storeu_ps (values + 2 * q, _mm_mul_ps (_mm_loadu_ps (values + 2 * q), reversed));
    }
#endif
    for (; q < N; ++q)
    {
        values[2 * q] *= weights[N - q];
        values[2 * q + 1] *= weights[N - q];
    }
    SplitRadixFft::forward (N, reinterpret_cast<float*> (cepstrum.data()));

    const auto* smoothed = reinterpret_cast<const float*> (cepstrum.data());
    auto* envelope = logEnvelope.data();
    int k = 0;
#if ZEL_GRAIN_SHAPER_SSE
    for (; k + 4 <= half + 1; k += 4)
        _mm_storeu_ps (envelope + k, _mm_set_ps (smoothed[2 * bin[k + 3]], smoothed[2 * bin[k + 2]],
                                                 smoothed[2 * bin[k + 1]], smoothed[2 * bin[k]]));
#endif
    for (; k <= half; ++k)
        envelope[k] = smoothed[2 * bin[k]];
}

// Applies the envelope read at k / ratio in place of the envelope at k: one exp per bin
// pair, the envelope step per bin found by interpolation.
void GrainShaper::warpSpectrum (int N, float ratio)
{
    const auto half = N / 2;
    const auto top = (float) half;
    const auto* envelope = logEnvelope.data();
    // The exponents, then their exponentials in place, then the gains applied in the
    // transform's order.
    auto* gain = gains.data();
    int k = 0;
#if ZEL_GRAIN_SHAPER_SSE
    {
        // Four bins at a time while their sources lie below the top, each lane the scalar
        // form's operations; std::clamp's order is max (lowest, x) then min (highest, x).
        const auto ratios = _mm_set1_ps (ratio), tops = _mm_set1_ps (top);
        const auto lowest = _mm_set1_ps (lowestExponent), highest = _mm_set1_ps (highestExponent);
        for (; k + 4 <= half + 1; k += 4)
        {
            const auto sources = _mm_div_ps (_mm_cvtepi32_ps (_mm_set_epi32 (k + 3, k + 2, k + 1, k)), ratios);
            if (_mm_movemask_ps (_mm_cmpge_ps (sources, tops)) != 0)
                break;
            const auto belowLanes = _mm_cvttps_epi32 (sources);
            const auto fractions = _mm_sub_ps (sources, _mm_cvtepi32_ps (belowLanes));
            alignas (16) int below[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (below), belowLanes);
            const auto at = _mm_set_ps (envelope[below[3]], envelope[below[2]], envelope[below[1]], envelope[below[0]]);
            const auto next = _mm_set_ps (envelope[below[3] + 1], envelope[below[2] + 1], envelope[below[1] + 1],
                                          envelope[below[0] + 1]);
            const auto warped = _mm_add_ps (at, _mm_mul_ps (fractions, _mm_sub_ps (next, at)));
            const auto exponents = _mm_sub_ps (warped, _mm_loadu_ps (envelope + k));
            _mm_storeu_ps (gain + k, _mm_min_ps (highest, _mm_max_ps (lowest, exponents)));
        }
    }
#endif
    for (; k <= half; ++k)
    {
        const auto source = (float) k / ratio;
        float warped;
        if (source >= top)
        {
            warped = envelope[half] - slopeAboveTop * std::log2 (source / top);
        }
        else
        {
            const auto below = (int) source;
            const auto fraction = source - (float) below;
            warped = envelope[below] + fraction * (envelope[below + 1] - envelope[below]);
        }
        gain[k] = std::clamp (warped - envelope[k], lowestExponent, highestExponent);
    }
    EnvelopeMaths::exps (gain, half + 1);
    // Position by position: bins b and N - b share a gain.
    const auto* foldedBin = foldedBins (N);
    auto* scrambled = spectrum.data();
    int p = 0;
#if ZEL_GRAIN_SHAPER_SSE
    for (; p + 4 <= N; p += 4)
    {
        const auto g01 = _mm_unpacklo_ps (_mm_load_ss (gain + foldedBin[p]), _mm_load_ss (gain + foldedBin[p + 1]));
        const auto g23 = _mm_unpacklo_ps (_mm_load_ss (gain + foldedBin[p + 2]), _mm_load_ss (gain + foldedBin[p + 3]));
        auto* z = reinterpret_cast<float*> (scrambled + p);
        _mm_storeu_ps (z, _mm_mul_ps (_mm_loadu_ps (z), _mm_unpacklo_ps (g01, g01)));
        _mm_storeu_ps (z + 4, _mm_mul_ps (_mm_loadu_ps (z + 4), _mm_unpacklo_ps (g23, g23)));
    }
#endif
    for (; p < N; ++p)
        scrambled[p] *= gain[foldedBin[p]];
}

void GrainShaper::transform (std::complex<float>* data, bool inverse) const
{
    for (const auto& swap : bitReversalSwaps)
        std::swap (data[swap.first], data[swap.second]);

    // Length 2 and 4: the twiddles are 1 and -i (i for the inverse).
    for (int i = 0; i + 1 < size; i += 2)
    {
        const auto a = data[i], b = data[i + 1];
        data[i] = a + b;
        data[i + 1] = a - b;
    }
    const auto quarterSign = inverse ? -1.0f : 1.0f;
    for (int i = 0; i + 3 < size; i += 4)
    {
        const auto a0 = data[i], b0 = data[i + 2], a1 = data[i + 1], b1 = data[i + 3];
        const std::complex<float> t1 { quarterSign * b1.imag(), -quarterSign * b1.real() };
        data[i] = a0 + b0;
        data[i + 2] = a0 - b0;
        data[i + 1] = a1 + t1;
        data[i + 3] = a1 - t1;
    }

    // Arrays of std::complex<float> may be read as interleaved floats.
    auto* x = reinterpret_cast<float*> (data);
    const auto* w = reinterpret_cast<const float*> (twiddles.data());
    const auto sign = inverse ? -1.0f : 1.0f;
#if ZEL_GRAIN_SHAPER_SSE
    const auto signs = _mm_set_ps (sign, -sign, sign, -sign);
#endif
    for (int half = 4; half < size; half *= 2)
    {
        const auto stride = size / (2 * half);
        int k = 0;
#if ZEL_GRAIN_SHAPER_SSE
        // Two butterflies at once, [re, im, re, im], each twiddle pair loaded once.
        for (; k + 2 <= half; k += 2)
        {
            auto wv = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (w + 2 * k * stride));
            wv = _mm_loadh_pi (wv, reinterpret_cast<const __m64*> (w + 2 * (k + 1) * stride));
            const auto wr = _mm_shuffle_ps (wv, wv, _MM_SHUFFLE (2, 2, 0, 0));
            const auto wi = _mm_mul_ps (_mm_shuffle_ps (wv, wv, _MM_SHUFFLE (3, 3, 1, 1)), signs);
            for (int start = 0; start < size; start += 2 * half)
            {
                auto* a = x + 2 * (start + k);
                auto* b = a + 2 * half;
                const auto bv = _mm_loadu_ps (b);
                const auto swapped = _mm_shuffle_ps (bv, bv, _MM_SHUFFLE (2, 3, 0, 1));
                const auto t = _mm_add_ps (_mm_mul_ps (bv, wr), _mm_mul_ps (swapped, wi));
                const auto av = _mm_loadu_ps (a);
                _mm_storeu_ps (b, _mm_sub_ps (av, t));
                _mm_storeu_ps (a, _mm_add_ps (av, t));
            }
        }
#endif
        for (; k < half; ++k)
        {
            const auto wr = w[2 * k * stride], wi = sign * w[2 * k * stride + 1];
            for (int start = 0; start < size; start += 2 * half)
            {
                auto* a = x + 2 * (start + k);
                auto* b = a + 2 * half;
                const auto br = b[0], bi = b[1];
                const auto tr = br * wr - bi * wi, ti = br * wi + bi * wr;
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }

    if (inverse)
    {
        const auto scale = 1.0f / (float) size;
        for (int i = 0; i < 2 * size; ++i)
            x[i] *= scale;
    }
}
} // namespace ZELaudio
