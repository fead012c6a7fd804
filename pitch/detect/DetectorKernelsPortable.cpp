/*
 * Keeps integer sums of scaled sample products current for many lags at once, and searches such
 * sums for the lag at which the signal repeats best. The follow functions change the caller's sums
 * in place as samples arrive; the scan reads correlations and running energy totals and writes
 * nothing back; the estimates work on raw samples in float. With SSE2, four lanes do the bulk of
 * each job and plain loops finish it, so both must truncate the same products for the integer sums
 * to agree. The functions at the end hand out this set of kernels or a wider one that the
 * processor supports.
 */
#include "pitch/detect/DetectorKernels.h"
#include "pitch/detect/DetectorKernelBody.h"
#include "pitch/detect/TrackLagScan.h"

#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_DETECTOR_KERNELS_SSE 1
#else
#define ZEL_DETECTOR_KERNELS_SSE 0
#endif

namespace ZELaudio
{
namespace
{
// Multiplies in float from left to right, cuts toward zero, then wraps to unsigned so that sums
// run modulo 2^32. For a = 0.5, b = -0.5 and scale = 10 the product -2.5 becomes -2, stored as
// 0xFFFFFFFE, and adding it subtracts 2. The scaled product has to fit a signed 32-bit integer
// before the conversion.
inline std::uint32_t scaledProduct (float a, float b, float scale) noexcept
{
    return (std::uint32_t) (std::int32_t) (a * b * scale);
}

#if ZEL_DETECTOR_KERNELS_SSE
// Lanes [x[-lag], x[-lag - 1], x[-lag - 2], x[-lag - 3]].
inline __m128 backwardsFrom (const float* x, int lag) noexcept
{
    // The load rises in memory from x[-lag - 3] to x[-lag], so the shuffle must reverse it to put
    // the smallest lag in lane 0.
    const auto v = _mm_loadu_ps (x - lag - 3);
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3));
}

// Lanes [x[-2 lag], x[-2 lag - 2], x[-2 lag - 4], x[-2 lag - 6]].
inline __m128 doubledBackwardsFrom (const float* x, int lag) noexcept
{
    const auto* q = x - 2 * lag - 6;
    // Lanes 2 and 0 of each load are the even offsets, q[6], q[4], q[2], q[0]. The upper load also
    // touches x[-2 lag + 1], which stays behind x[0] for a lag of 1 or more.
    return _mm_shuffle_ps (_mm_loadu_ps (q + 4), _mm_loadu_ps (q), _MM_SHUFFLE (0, 2, 0, 2));
}

// The truncated scaled products of four lanes, as the scalar form truncates them.
inline __m128i scaledProducts (__m128 a, __m128 b, __m128 scale) noexcept
{
    // The multiplication order has to stay (a * b) * scale: another grouping can round differently
    // and change the truncated integer.
    return _mm_cvttps_epi32 (_mm_mul_ps (_mm_mul_ps (a, b), scale));
}
#endif

// Slides a window of lag products per lag over the numSamples samples that end at x[0]. For each
// sample the product with the sample one lag back enters, and the product of the samples one and
// two lags back leaves. With an unchanged scale, the leaving product is the very integer that was
// added lag samples earlier, so no rounding error builds up. Reads reach back to x[-2 lag -
// (numSamples - 1)] for the largest lag.
void followLags (const float* x, float scale, const DetectorKernels::LagRun* runs, int numRuns,
                 int numSamples) noexcept
{
#if ZEL_DETECTOR_KERNELS_SSE
    const auto scales = _mm_set1_ps (scale);
#endif
    for (int r = 0; r < numRuns; ++r)
    {
        const auto firstLag = runs[r].firstLag;
        const auto count = runs[r].count;
        auto* c = runs[r].correlations;
        int i = 0;
#if ZEL_DETECTOR_KERNELS_SSE
        // Four lags a step, lane k for the lag lag + 3 - k, so every operand loads in rising
        // order; the sums are turned round once, when they are added in.
        for (; i + 4 <= count; i += 4)
        {
            const auto lag = firstLag + i;
            auto change = _mm_setzero_si128();
            for (int j = 0; j < numSamples; ++j)
            {
                const auto* y = x - j;
                const auto older = _mm_loadu_ps (y - lag - 3);
                const auto* q = y - 2 * lag - 6;
                // Picks q[0], q[2], q[4], q[6]. For lag 10 these are y[-26], y[-24], y[-22],
                // y[-20], which pair with y[-13], y[-12], y[-11], y[-10] in older.
                const auto doubled = _mm_shuffle_ps (_mm_loadu_ps (q), _mm_loadu_ps (q + 4), _MM_SHUFFLE (2, 0, 2, 0));
                change = _mm_add_epi32 (change, _mm_sub_epi32 (scaledProducts (older, _mm_set1_ps (y[0]), scales),
                                                               scaledProducts (older, doubled, scales)));
            }
            auto* entry = reinterpret_cast<__m128i*> (c + i);
            // The lanes hold the highest lag first while the correlations rise with the lag, so
            // the change is reversed before it is added.
            _mm_storeu_si128 (entry, _mm_add_epi32 (_mm_loadu_si128 (entry),
                                                    _mm_shuffle_epi32 (change, _MM_SHUFFLE (0, 1, 2, 3))));
        }
#endif
        // Takes the last one to three lags of a run, or the whole run without SSE2.
        for (; i < count; ++i)
        {
            const auto lag = firstLag + i;
            std::uint32_t change = 0;
            for (int j = 0; j < numSamples; ++j)
                change += scaledProduct (x[-j - lag], x[-j], scale) - scaledProduct (x[-j - lag], x[-j - 2 * lag], scale);
            c[i] += change;
        }
    }
}

// Advances both sums of lags 2 to 96 by one sample, so it has to run once for each new sample, in
// order. Entry lag - 2 belongs to a lag, which makes 95 entries per array. The energy covers the
// newest 2 lag samples: the square of x[0] enters and that of x[-2 lag] leaves. The correlation
// covers lag products, as in followLags with a single sample.
void followCoarseLags (const float* x, float scale, std::uint32_t* energy, std::uint32_t* correlation) noexcept
{
    constexpr int firstLag = 2, lastLag = 96;
    const auto a = x[0];
    const auto aa = scaledProduct (a, a, scale);
    auto lag = firstLag;
#if ZEL_DETECTOR_KERNELS_SSE
    const auto scales = _mm_set1_ps (scale);
    const auto newest = _mm_set1_ps (a);
    const auto newestEnergy = _mm_set1_epi32 ((int) aa);
    // The last full step starts at lag 90 and covers 90 to 93; a step at 94 would write past the
    // entry of lag 96. Lags 94 to 96 are left to the scalar loop.
    for (; lag + 4 <= lastLag + 1; lag += 4)
    {
        const auto m = backwardsFrom (x, lag);
        const auto b = doubledBackwardsFrom (x, lag);
        auto* e = reinterpret_cast<__m128i*> (energy + (lag - firstLag));
        auto* c = reinterpret_cast<__m128i*> (correlation + (lag - firstLag));
        _mm_storeu_si128 (e, _mm_add_epi32 (_mm_loadu_si128 (e), _mm_sub_epi32 (newestEnergy, scaledProducts (b, b, scales))));
        _mm_storeu_si128 (c, _mm_add_epi32 (_mm_loadu_si128 (c), _mm_sub_epi32 (scaledProducts (m, newest, scales),
                                                                               scaledProducts (m, b, scales))));
    }
#endif
    for (; lag <= lastLag; ++lag)
    {
        const auto m = x[-lag];
        const auto b = x[-2 * lag];
        energy[lag - firstLag] += aa - scaledProduct (b, b, scale);
        correlation[lag - firstLag] += scaledProduct (m, a, scale) - scaledProduct (m, b, scale);
    }
}

// Sums the squared differences and the energy of both inputs together. For n = 15 the loops take
// 8, 4 and 3 samples. Float addition depends on its order, so another lane count can give slightly
// different last digits, unlike the integer sums.
DetectorKernels::Estimate estimateSums (const float* a, const float* b, int n) noexcept
{
    DetectorKernels::Estimate sums;
    int j = 0;
#if ZEL_DETECTOR_KERNELS_SSE
    // Eight samples a step in two sets of lanes, then four.
    auto difference = _mm_setzero_ps(), energy = _mm_setzero_ps();
    auto difference2 = _mm_setzero_ps(), energy2 = _mm_setzero_ps();
    for (; j + 8 <= n; j += 8)
    {
        const auto va = _mm_loadu_ps (a + j), vb = _mm_loadu_ps (b + j);
        const auto va2 = _mm_loadu_ps (a + j + 4), vb2 = _mm_loadu_ps (b + j + 4);
        const auto dv = _mm_sub_ps (va, vb), dv2 = _mm_sub_ps (va2, vb2);
        difference = _mm_add_ps (difference, _mm_mul_ps (dv, dv));
        difference2 = _mm_add_ps (difference2, _mm_mul_ps (dv2, dv2));
        energy = _mm_add_ps (energy, _mm_add_ps (_mm_mul_ps (va, va), _mm_mul_ps (vb, vb)));
        energy2 = _mm_add_ps (energy2, _mm_add_ps (_mm_mul_ps (va2, va2), _mm_mul_ps (vb2, vb2)));
    }
    for (; j + 4 <= n; j += 4)
    {
        const auto va = _mm_loadu_ps (a + j), vb = _mm_loadu_ps (b + j);
        const auto dv = _mm_sub_ps (va, vb);
        difference = _mm_add_ps (difference, _mm_mul_ps (dv, dv));
        energy = _mm_add_ps (energy, _mm_add_ps (_mm_mul_ps (va, va), _mm_mul_ps (vb, vb)));
    }
    difference = _mm_add_ps (difference, difference2);
    energy = _mm_add_ps (energy, energy2);
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, difference);
    sums.difference = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    _mm_store_ps (lanes, energy);
    sums.energy = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#endif
    for (; j < n; ++j)
    {
        const auto dv = a[j] - b[j];
        sums.difference += dv * dv;
        sums.energy += a[j] * a[j] + b[j] * b[j];
    }
    return sums;
}

#if ZEL_DETECTOR_KERNELS_SSE
// Supplies the vector type, its width and its operations to the shared templates, which take them
// as a parameter. Its sum adds the lanes in the same pairs as estimateSums.
struct SseOps
{
    using Vector = __m128;
    static constexpr int floats = 4;
    static Vector zero() noexcept { return _mm_setzero_ps(); }
    static Vector load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static Vector sub (Vector x, Vector y) noexcept { return _mm_sub_ps (x, y); }
    static Vector mul (Vector x, Vector y) noexcept { return _mm_mul_ps (x, y); }
    static Vector add (Vector x, Vector y) noexcept { return _mm_add_ps (x, y); }
    static float sum (Vector v) noexcept
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, v);
        return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    }
};

float estimateDifference (const float* a, const float* b, int n) noexcept
{
    return estimateDifferenceWith<SseOps> (a, b, n);
}

bool differenceExceeds (const float* a, const float* b, int n, double threshold) noexcept
{
    return differenceExceedsWith<SseOps> (a, b, n, threshold);
}
#else
float estimateDifference (const float* a, const float* b, int n) noexcept
{
    auto sum = 0.0f;
    for (int j = 0; j < n; ++j)
        sum += (a[j] - b[j]) * (a[j] - b[j]);
    return sum;
}

// The same sum, checked every 64 terms (a partial sum is never above the whole).
bool differenceExceeds (const float* a, const float* b, int n, double threshold) noexcept
{
    auto sum = 0.0f;
    for (int j = 0; j < n; ++j)
    {
        // For n = 100 the test runs after term 64, and the return below judges all 100.
        sum += (a[j] - b[j]) * (a[j] - b[j]);
        if ((j & 63) == 63 && (double) sum > threshold)
            return true;
    }
    return (double) sum > threshold;
}
#endif

#if ZEL_DETECTOR_KERNELS_SSE
// The low halves of the running totals older[-2 i - 2 k], k = 0 to 3: each at lane 2 of a
// load that starts half an entry earlier.
inline __m128i totalsOfFour (const std::uint64_t* older, int i) noexcept
{
    // Each 64-bit total spans two floats, so 4 i floats are 2 i totals. The load at h holds
    // older[-2 i - 1] and older[-2 i], and its lane 2 is the low half of the latter. Each further
    // 4 floats back move two totals back.
    const auto* h = reinterpret_cast<const float*> (older) - 4 * i - 2;
    const auto pair0 = _mm_shuffle_ps (_mm_loadu_ps (h), _mm_loadu_ps (h - 4), _MM_SHUFFLE (2, 2, 2, 2));
    const auto pair1 = _mm_shuffle_ps (_mm_loadu_ps (h - 8), _mm_loadu_ps (h - 12), _MM_SHUFFLE (2, 2, 2, 2));
    // The shuffles only move bits, so integers pass through float lanes unchanged.
    return _mm_castps_si128 (_mm_shuffle_ps (pair0, pair1, _MM_SHUFFLE (2, 0, 2, 0)));
}
#endif

// For each lag the energy is newest minus an older running total, and the difference is that
// energy less twice the correlation. A lag counts if threshold times energy is at least the
// difference and the energy reaches the silence bound for that lag. With energy 1000 and
// correlation 450 the difference is 100: a threshold of 0.15 accepts it (150), one of 0.05 does
// not (50).
DetectorKernels::TrackBest scanTrackLags (const DetectorKernels::TrackLags& lags) noexcept
{
    DetectorKernels::TrackBest best;
    int i = 0;
#if ZEL_DETECTOR_KERNELS_SSE
    // Four lags at a time where the bounds fit the lanes; the same float conversions and
    // products per lane as the scalar test. Each lane keeps its smallest accepted
    // difference and the first index that had it.
    if (TrackLagScan::boundsFitLanes (lags) && lags.count >= 4)
    {
        const auto bound = lags.silenceBound;
        const auto thresholds = _mm_set1_ps (lags.threshold);
        const auto infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
        const auto boundStep = _mm_set1_epi32 ((int) (4 * bound));
        const auto newestLow = _mm_set1_epi32 ((int) (std::uint32_t) lags.newest);
        const auto indexStep = _mm_set1_epi32 (4);
        // Lane k starts at the bound for lag firstLag + k. With a bound of 10, first lag 40 and
        // slack 5 the lanes are 405, 415, 425 and 435, and each step adds 40.
        auto bounds = _mm_add_epi32 (_mm_set1_epi32 ((int) (bound * lags.firstLag + lags.silenceSlack)),
                                     _mm_setr_epi32 (0, (int) bound, (int) (2 * bound), (int) (3 * bound)));
        auto indices = _mm_setr_epi32 (0, 1, 2, 3);
        auto smallest = infinity;
        auto smallestIndex = _mm_set1_epi32 (-1);
        for (; i + 4 <= lags.count; i += 4)
        {
            // Subtracting low halves gives the right energy even across a carry, as long as it
            // fits the lane: 0x100000005 - 0xFFFFFFF0 is 21, and so is 5 - 0xFFFFFFF0 modulo 2^32.
            const auto energy = _mm_sub_epi32 (newestLow, totalsOfFour (lags.older, i));
            const auto correlation = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lags.correlations + i));
            const auto difference = _mm_cvtepi32_ps (_mm_sub_epi32 (energy, _mm_add_epi32 (correlation, correlation)));
            const auto periodic = _mm_cmpge_ps (_mm_mul_ps (thresholds, _mm_cvtepi32_ps (energy)), difference);
            const auto silent = _mm_castsi128_ps (_mm_cmpgt_epi32 (bounds, energy));
            const auto accepted = _mm_andnot_ps (silent, periodic);
            // A rejected lag becomes infinity, which can never be less than the smallest value so
            // far.
            const auto values = _mm_or_ps (_mm_and_ps (accepted, difference), _mm_andnot_ps (accepted, infinity));
            // The strict comparison keeps the earlier index on a tie. It must come before the
            // minimum is updated, or no lane would ever count as smaller.
            const auto smaller = _mm_castps_si128 (_mm_cmplt_ps (values, smallest));
            smallest = _mm_min_ps (values, smallest);
            smallestIndex = _mm_or_si128 (_mm_and_si128 (smaller, indices), _mm_andnot_si128 (smaller, smallestIndex));
            bounds = _mm_add_epi32 (bounds, boundStep);
            indices = _mm_add_epi32 (indices, indexStep);
        }
        alignas (16) float laneValues[4];
        alignas (16) std::int32_t laneIndices[4];
        _mm_store_ps (laneValues, smallest);
        _mm_store_si128 (reinterpret_cast<__m128i*> (laneIndices), smallestIndex);
        // Lane order is not index order: lane 0 may hold index 8 while lane 1 holds index 1, so
        // equal values need their indices compared.
        TrackLagScan::takeLanes (best, laneValues, laneIndices, 4);
    }
#endif
    // Continues at the first lag not yet tested, with the best so far to beat; i is still 0 if the
    // vector loop was skipped.
    return TrackLagScan::scanFrom (lags, i, best);
}
} // namespace

const DetectorKernels& DetectorKernels::portable() noexcept
{
    // The qualified names are needed because inside this member function the plain names would
    // find the struct's own members first.
    static const DetectorKernels kernels { "portable", &ZELaudio::followLags, &ZELaudio::followCoarseLags,
                                          &ZELaudio::estimateSums, &ZELaudio::estimateDifference,
                                          &ZELaudio::scanTrackLags, &ZELaudio::differenceExceeds };
    return kernels;
}

const DetectorKernels& DetectorKernels::active() noexcept
{
    // Chosen on the first call and kept from then on, widest set first.
    static const DetectorKernels& chosen = avx512() != nullptr ? *avx512()
                                           : avx2() != nullptr  ? *avx2()
                                                                : portable();
    return chosen;
}

int DetectorKernels::numAvailable() noexcept
{
    // The AVX-512 set is offered only where the AVX2 set exists, so the count also gives the valid
    // indices: 0 portable, 1 AVX2, 2 AVX-512.
    return avx2() == nullptr ? 1 : (avx512() == nullptr ? 2 : 3);
}

const DetectorKernels& DetectorKernels::available (int index) noexcept
{
    // An index whose set is absent, or one outside 0 to 2, ends at the portable set.
    if (index == 2 && avx512() != nullptr)
        return *avx512();
    return index == 1 && avx2() != nullptr ? *avx2() : portable();
}
} // namespace ZELaudio
