// AVX2 kernels (FMA in the gates' estimates only, so every product that is summed as an
// integer is rounded as in the portable set).
// Everything below the target pragma has internal linkage, so no code compiled for AVX2
// can be picked by the linker for a caller on another processor; the set is handed out
// only after the processor was checked.
#include "pitch/detect/DetectorKernels.h"
#include "pitch/detect/TrackLagScan.h"

#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define ZEL_DETECTOR_HAS_AVX2_KERNELS 1
#else
 #define ZEL_DETECTOR_HAS_AVX2_KERNELS 0
#endif

#if ZEL_DETECTOR_HAS_AVX2_KERNELS

 #include <immintrin.h>

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__ ((target ("avx2"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2")
 #endif

 #include "pitch/detect/DetectorKernelBody.h"

namespace ZELaudio
{
namespace
{
inline std::uint32_t scaledProduct (float a, float b, float scale) noexcept
{
    return (std::uint32_t) (std::int32_t) (a * b * scale);
}

// Lanes p[7 - j] for j = 0 to 7: from p = x - lag - 7, the samples x[-lag - j].
inline __m256 reversed (const float* p) noexcept
{
    return _mm256_permutevar8x32_ps (_mm256_loadu_ps (p), _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0));
}

// Lanes q[14 - 2 j] for j = 0 to 7: from q = x - 2 lag - 14, the samples x[-2 lag - 2 j].
inline __m256 reversedEven (const float* q) noexcept
{
    const auto older = _mm256_loadu_ps (q - 1), newer = _mm256_loadu_ps (q + 7);
    // [o3, o1, n3, n1 | o7, o5, n7, n5], then the 64-bit pairs into place.
    const auto odd = _mm256_shuffle_ps (older, newer, _MM_SHUFFLE (1, 3, 1, 3));
    return _mm256_permutevar8x32_ps (odd, _mm256_setr_epi32 (6, 7, 2, 3, 4, 5, 0, 1));
}

inline __m256 backwardsFrom (const float* x, int lag) noexcept
{
    return reversed (x - lag - 7);
}

inline __m256 doubledBackwardsFrom (const float* x, int lag) noexcept
{
    return reversedEven (x - 2 * lag - 14);
}

inline __m256i scaledProducts (__m256 a, __m256 b, __m256 scale) noexcept
{
    return _mm256_cvttps_epi32 (_mm256_mul_ps (_mm256_mul_ps (a, b), scale));
}

// The 64-bit pairs of a lane-wise shuffle put back in rising order: [0, 2, 1, 3].
inline __m256 pairsInOrder (__m256 v) noexcept
{
    return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (v), _MM_SHUFFLE (3, 1, 2, 0)));
}

// The changes over numSamples samples of numBlocks blocks of eight lags, block b holding the
// lags lag + 8 b + 7 - k (lane k), so every operand loads in rising order; each sample is
// read once for every block. Two samples share the loads of their doubled lags: the odd
// positions of one are the even positions of the other. The blocks' sums are added to c.
template <int numBlocks>
__attribute__ ((always_inline)) inline void followBlocks (const float* x, int lag, std::uint32_t* c, int numSamples,
                                                          __m256 scale) noexcept
{
    __m256i change[numBlocks];
    for (int b = 0; b < numBlocks; ++b)
        change[b] = _mm256_setzero_si256();
    int j = 0;
    for (; j + 2 <= numSamples; j += 2)
    {
        const auto* y = x - j;
        const auto newest = _mm256_set1_ps (y[0]), before = _mm256_set1_ps (y[-1]);
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto l = lag + 8 * b;
            const auto* q = y - 2 * l - 14;
            const auto lower = _mm256_loadu_ps (q - 1), upper = _mm256_loadu_ps (q + 7);
            const auto doubled = pairsInOrder (_mm256_shuffle_ps (lower, upper, _MM_SHUFFLE (3, 1, 3, 1)));
            const auto doubledBefore = pairsInOrder (_mm256_shuffle_ps (lower, upper, _MM_SHUFFLE (2, 0, 2, 0)));
            const auto older = _mm256_loadu_ps (y - l - 7), olderBefore = _mm256_loadu_ps (y - l - 8);
            change[b] = _mm256_add_epi32 (change[b], _mm256_sub_epi32 (scaledProducts (older, newest, scale),
                                                                       scaledProducts (older, doubled, scale)));
            change[b] = _mm256_add_epi32 (change[b], _mm256_sub_epi32 (scaledProducts (olderBefore, before, scale),
                                                                       scaledProducts (olderBefore, doubledBefore, scale)));
        }
    }
    if (j < numSamples)
    {
        const auto* y = x - j;
        const auto newest = _mm256_set1_ps (y[0]);
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto l = lag + 8 * b;
            const auto* q = y - 2 * l - 14;
            const auto doubled = pairsInOrder (_mm256_shuffle_ps (_mm256_loadu_ps (q), _mm256_loadu_ps (q + 8),
                                                                  _MM_SHUFFLE (2, 0, 2, 0)));
            const auto older = _mm256_loadu_ps (y - l - 7);
            change[b] = _mm256_add_epi32 (change[b], _mm256_sub_epi32 (scaledProducts (older, newest, scale),
                                                                       scaledProducts (older, doubled, scale)));
        }
    }
    // Lane k back to the lag lag + 8 b + k.
    const auto turned = _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0);
    for (int b = 0; b < numBlocks; ++b)
    {
        auto* entry = reinterpret_cast<__m256i*> (c + 8 * b);
        _mm256_storeu_si256 (entry, _mm256_add_epi32 (_mm256_loadu_si256 (entry),
                                                      _mm256_permutevar8x32_epi32 (change[b], turned)));
    }
}

// A run shorter than eight lags with the samples in the lanes instead: lane m of a step of
// eight holds the sample j + 7 - m, so each lag's three operands load in rising order with no
// shuffles, and no lane is wasted on lags past the run. Past the last sample the older
// operand loads as zero, so both products of those lanes are zero (the samples are finite).
// Integer sums: the lanes are added in any order.

// One step of eight samples: newest holds x[-j - 7] onwards, older and doubled point at the
// step's x[-j - 7 - L] and x[-j - 7 - 2 L].
__attribute__ ((always_inline)) inline __m256i sampleLanesStep (__m256 newest, __m256 older, const float* doubled,
                                                                __m256 scale) noexcept
{
    return _mm256_sub_epi32 (scaledProducts (older, newest, scale),
                             scaledProducts (older, _mm256_loadu_ps (doubled), scale));
}

// The last step's two samples of lags 0 to 3 in one set of lanes: the sample `last` of lag i in
// lane i, the sample last + 1 in lane 4 + i, so the halves add to the lane sums below. Reads
// x[-last - lag + 3] at the newest, so last is at least 8.
__attribute__ ((always_inline)) inline __m256i packedTwoSampleTail (const float* x, int lag, int last, __m256 newestLast,
                                                                    __m256 scale) noexcept
{
    const auto newest = _mm256_permutevar8x32_ps (newestLast, _mm256_setr_epi32 (7, 7, 7, 7, 6, 6, 6, 6));
    const auto older = _mm256_permutevar8x32_ps (_mm256_loadu_ps (x - last - lag - 4),
                                                 _mm256_setr_epi32 (4, 3, 2, 1, 3, 2, 1, 0));
    const auto doubled = _mm256_permutevar8x32_ps (_mm256_loadu_ps (x - last - 2 * lag - 7),
                                                   _mm256_setr_epi32 (7, 5, 3, 1, 6, 4, 2, 0));
    return _mm256_sub_epi32 (scaledProducts (older, newest, scale), scaledProducts (older, doubled, scale));
}

template <int numLags, int numSteps, bool packedTail>
__attribute__ ((always_inline)) inline void followShortRun (const float* x, int lag, std::uint32_t* c, int last,
                                                            __m256i inLastStep, __m256 scale) noexcept
{
    static_assert (! packedTail || numLags >= 4, "the packed tail holds four lags");
    // Lag lag + i reads older[-i - j] and doubled[-2 i - j] at the step from j.
    const auto* older = x - 7 - lag;
    const auto* doubled = x - 7 - 2 * lag;
    const auto newestLast = _mm256_loadu_ps (x - last - 7);
    const auto newestFirst = _mm256_loadu_ps (x - 7);
    const auto lagChange = [&] (int i) __attribute__ ((always_inline))
    {
        auto sum = _mm256_setzero_si256();
        if (numSteps == 0)
            for (int j = 0; j < last; j += 8)
                sum = _mm256_add_epi32 (sum, sampleLanesStep (_mm256_loadu_ps (x - j - 7), _mm256_loadu_ps (older - i - j),
                                                              doubled - 2 * i - j, scale));
        else if (numSteps == 2)
            sum = sampleLanesStep (newestFirst, _mm256_loadu_ps (older - i), doubled - 2 * i, scale);
        if (packedTail && i < 4)
            return sum;
        return _mm256_add_epi32 (sum, sampleLanesStep (newestLast, _mm256_maskload_ps (older - i - last, inLastStep),
                                                       doubled - 2 * i - last, scale));
    };
    const auto pair = [&] (int i) __attribute__ ((always_inline))
    {
        return i >= numLags ? _mm256_setzero_si256()
                            : _mm256_hadd_epi32 (lagChange (i), i + 1 < numLags ? lagChange (i + 1) : _mm256_setzero_si256());
    };
    // Lane sums: lags 0 to 3 in the low half, 4 to 7 in the high half.
    auto low = _mm256_hadd_epi32 (pair (0), pair (2));
    if (packedTail)
        low = _mm256_add_epi32 (low, packedTwoSampleTail (x, lag, last, newestLast, scale));
    const auto high = _mm256_hadd_epi32 (pair (4), pair (6));
    const auto change = _mm256_add_epi32 (_mm256_permute2x128_si256 (low, high, 0x20),
                                          _mm256_permute2x128_si256 (low, high, 0x31));
    // Four lags from the low half at once, the others lane by lane.
    const auto lowLanes = _mm256_castsi256_si128 (change), highLanes = _mm256_extracti128_si256 (change, 1);
    const auto rest = numLags >= 4 ? highLanes : lowLanes;
    auto* tail = numLags >= 4 ? c + 4 : c;
    if (numLags >= 4)
    {
        auto* entry = reinterpret_cast<__m128i*> (c);
        _mm_storeu_si128 (entry, _mm_add_epi32 (_mm_loadu_si128 (entry), lowLanes));
    }
    constexpr int numRest = numLags % 4;
    if (numRest >= 1)
        tail[0] += (std::uint32_t) _mm_cvtsi128_si32 (rest);
    if (numRest >= 2)
        tail[1] += (std::uint32_t) _mm_extract_epi32 (rest, 1);
    if (numRest >= 3)
        tail[2] += (std::uint32_t) _mm_extract_epi32 (rest, 2);
}

// The same, the steps chosen once for the run (one or two steps in a line).
template <int numLags>
__attribute__ ((always_inline)) inline void followShortRun (const float* x, int lag, std::uint32_t* c, int numSamples,
                                                            __m256 scale) noexcept
{
    // The last step of eight holds the samples from `last` on; its lanes below the first
    // sample past the end are kept.
    const auto last = (numSamples - 1) & ~7;
    const auto inLastStep = _mm256_cmpgt_epi32 (_mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7),
                                                _mm256_set1_epi32 (7 - (numSamples - last)));
    if (last == 0)
        followShortRun<numLags, 1, false> (x, lag, c, last, inLastStep, scale);
    else if (numLags >= 4 && last == 8 && numSamples == 10)
        followShortRun<numLags, 2, (numLags >= 4)> (x, lag, c, last, inLastStep, scale);
    else if (last == 8)
        followShortRun<numLags, 2, false> (x, lag, c, last, inLastStep, scale);
    else
        followShortRun<numLags, 0, false> (x, lag, c, last, inLastStep, scale);
}

void followLags (const float* x, float scale, const DetectorKernels::LagRun* runs, int numRuns,
                 int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    const auto scales = _mm256_set1_ps (scale);
    for (int r = 0; r < numRuns; ++r)
    {
        auto lag = runs[r].firstLag;
        auto* c = runs[r].correlations;
        auto left = runs[r].count;
        for (; left >= 32; left -= 32, c += 32, lag += 32)
            followBlocks<4> (x, lag, c, numSamples, scales);
        switch (left / 8)
        {
            case 1: followBlocks<1> (x, lag, c, numSamples, scales); break;
            case 2: followBlocks<2> (x, lag, c, numSamples, scales); break;
            case 3: followBlocks<3> (x, lag, c, numSamples, scales); break;
            default: break;
        }
        c += left & ~7;
        lag += left & ~7;
        left &= 7;
        // The last lags, fewer than eight, with the samples in the lanes.
        switch (left)
        {
            case 1: followShortRun<1> (x, lag, c, numSamples, scales); break;
            case 2: followShortRun<2> (x, lag, c, numSamples, scales); break;
            case 3: followShortRun<3> (x, lag, c, numSamples, scales); break;
            case 4: followShortRun<4> (x, lag, c, numSamples, scales); break;
            case 5: followShortRun<5> (x, lag, c, numSamples, scales); break;
            case 6: followShortRun<6> (x, lag, c, numSamples, scales); break;
            case 7: followShortRun<7> (x, lag, c, numSamples, scales); break;
            default: break;
        }
    }
}

void followCoarseLags (const float* x, float scale, std::uint32_t* energy, std::uint32_t* correlation) noexcept
{
    constexpr int firstLag = 2, lastLag = 96;
    const auto a = x[0];
    const auto aa = scaledProduct (a, a, scale);
    const auto scales = _mm256_set1_ps (scale);
    const auto newest = _mm256_set1_ps (a);
    const auto newestEnergy = _mm256_set1_epi32 ((int) aa);
    auto lag = firstLag;
    for (; lag + 8 <= lastLag + 1; lag += 8)
    {
        const auto m = backwardsFrom (x, lag);
        const auto b = doubledBackwardsFrom (x, lag);
        auto* e = reinterpret_cast<__m256i*> (energy + (lag - firstLag));
        auto* c = reinterpret_cast<__m256i*> (correlation + (lag - firstLag));
        _mm256_storeu_si256 (e, _mm256_add_epi32 (_mm256_loadu_si256 (e),
                                                  _mm256_sub_epi32 (newestEnergy, scaledProducts (b, b, scales))));
        _mm256_storeu_si256 (c, _mm256_add_epi32 (_mm256_loadu_si256 (c),
                                                  _mm256_sub_epi32 (scaledProducts (m, newest, scales),
                                                                    scaledProducts (m, b, scales))));
    }
    // The last seven lags in one step of eight; the lane past lag 96 is neither read nor written.
    static_assert (lastLag + 1 - firstLag == 8 * ((lastLag + 1 - firstLag) / 8) + 7, "seven lags left");
    const auto m = backwardsFrom (x, lag);
    const auto b = doubledBackwardsFrom (x, lag);
    const auto firstSeven = _mm256_setr_epi32 (-1, -1, -1, -1, -1, -1, -1, 0);
    auto* e = reinterpret_cast<int*> (energy + (lag - firstLag));
    auto* c = reinterpret_cast<int*> (correlation + (lag - firstLag));
    _mm256_maskstore_epi32 (e, firstSeven, _mm256_add_epi32 (_mm256_maskload_epi32 (e, firstSeven),
                                                             _mm256_sub_epi32 (newestEnergy, scaledProducts (b, b, scales))));
    _mm256_maskstore_epi32 (c, firstSeven, _mm256_add_epi32 (_mm256_maskload_epi32 (c, firstSeven),
                                                             _mm256_sub_epi32 (scaledProducts (m, newest, scales),
                                                                               scaledProducts (m, b, scales))));
}

inline float laneSum (__m256 v) noexcept
{
    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, v);
    return ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
}

DetectorKernels::Estimate estimateSums (const float* a, const float* b, int n) noexcept
{
    // Sixteen samples a step in two sets of lanes, then eight, then one by one.
    auto difference = _mm256_setzero_ps(), energy = _mm256_setzero_ps();
    auto difference2 = _mm256_setzero_ps(), energy2 = _mm256_setzero_ps();
    int j = 0;
    for (; j + 16 <= n; j += 16)
    {
        const auto va = _mm256_loadu_ps (a + j), vb = _mm256_loadu_ps (b + j);
        const auto va2 = _mm256_loadu_ps (a + j + 8), vb2 = _mm256_loadu_ps (b + j + 8);
        const auto dv = _mm256_sub_ps (va, vb), dv2 = _mm256_sub_ps (va2, vb2);
        difference = _mm256_add_ps (difference, _mm256_mul_ps (dv, dv));
        difference2 = _mm256_add_ps (difference2, _mm256_mul_ps (dv2, dv2));
        energy = _mm256_add_ps (energy, _mm256_add_ps (_mm256_mul_ps (va, va), _mm256_mul_ps (vb, vb)));
        energy2 = _mm256_add_ps (energy2, _mm256_add_ps (_mm256_mul_ps (va2, va2), _mm256_mul_ps (vb2, vb2)));
    }
    for (; j + 8 <= n; j += 8)
    {
        const auto va = _mm256_loadu_ps (a + j), vb = _mm256_loadu_ps (b + j);
        const auto dv = _mm256_sub_ps (va, vb);
        difference = _mm256_add_ps (difference, _mm256_mul_ps (dv, dv));
        energy = _mm256_add_ps (energy, _mm256_add_ps (_mm256_mul_ps (va, va), _mm256_mul_ps (vb, vb)));
    }
    DetectorKernels::Estimate sums { laneSum (_mm256_add_ps (difference, difference2)),
                                     laneSum (_mm256_add_ps (energy, energy2)) };
    for (; j < n; ++j)
    {
        const auto dv = a[j] - b[j];
        sums.difference += dv * dv;
        sums.energy += a[j] * a[j] + b[j] * b[j];
    }
    return sums;
}

struct Avx2Ops
{
    using Vector = __m256;
    static constexpr int floats = 8;
    static Vector zero() noexcept { return _mm256_setzero_ps(); }
    static Vector load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static Vector sub (Vector x, Vector y) noexcept { return _mm256_sub_ps (x, y); }
    static Vector mul (Vector x, Vector y) noexcept { return _mm256_mul_ps (x, y); }
    static Vector add (Vector x, Vector y) noexcept { return _mm256_add_ps (x, y); }
    static float sum (Vector v) noexcept { return laneSum (v); }
};

#if defined(__clang__)
float estimateDifference (const float* a, const float* b, int n) noexcept
{
    return estimateDifferenceWith<Avx2Ops> (a, b, n);
}

bool differenceExceeds (const float* a, const float* b, int n, double threshold) noexcept
{
    return differenceExceedsWith<Avx2Ops> (a, b, n, threshold);
}
#else
// The gates' estimate with its squares fused into the sums (the set is handed out only
// where the processor has FMA), four sets of lanes a step. With stopEarly, true once a
// partial sum, every 64 samples, is above threshold: the same additions in the same order
// as without, and a partial sum of non-negative terms is never above the whole.
template <bool stopEarly>
__attribute__ ((target ("avx2,fma"))) inline bool fusedDifference (const float* a, const float* b, int n,
                                                                   double threshold, float& sum) noexcept
{
    auto s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    int j = 0;
    for (; j + 32 <= n; j += 32)
    {
        const auto d0 = _mm256_sub_ps (_mm256_loadu_ps (a + j), _mm256_loadu_ps (b + j));
        const auto d1 = _mm256_sub_ps (_mm256_loadu_ps (a + j + 8), _mm256_loadu_ps (b + j + 8));
        const auto d2 = _mm256_sub_ps (_mm256_loadu_ps (a + j + 16), _mm256_loadu_ps (b + j + 16));
        const auto d3 = _mm256_sub_ps (_mm256_loadu_ps (a + j + 24), _mm256_loadu_ps (b + j + 24));
        s0 = _mm256_fmadd_ps (d0, d0, s0);
        s1 = _mm256_fmadd_ps (d1, d1, s1);
        s2 = _mm256_fmadd_ps (d2, d2, s2);
        s3 = _mm256_fmadd_ps (d3, d3, s3);
        if (stopEarly && (j & 32) != 0
            && (double) laneSum (_mm256_add_ps (_mm256_add_ps (s0, s1), _mm256_add_ps (s2, s3))) > threshold)
            return true;
    }
    for (; j + 8 <= n; j += 8)
    {
        const auto d0 = _mm256_sub_ps (_mm256_loadu_ps (a + j), _mm256_loadu_ps (b + j));
        s0 = _mm256_fmadd_ps (d0, d0, s0);
    }
    sum = laneSum (_mm256_add_ps (_mm256_add_ps (s0, s1), _mm256_add_ps (s2, s3)));
    for (; j < n; ++j)
    {
        const auto d0 = _mm_sub_ss (_mm_set_ss (a[j]), _mm_set_ss (b[j]));
        sum = _mm_cvtss_f32 (_mm_fmadd_ss (d0, d0, _mm_set_ss (sum)));
    }
    return false;
}

__attribute__ ((target ("avx2,fma"))) float estimateDifference (const float* a, const float* b, int n) noexcept
{
    float sum = 0.0f;
    fusedDifference<false> (a, b, n, 0.0, sum);
    return sum;
}

__attribute__ ((target ("avx2,fma"))) bool differenceExceeds (const float* a, const float* b, int n,
                                                             double threshold) noexcept
{
    float sum = 0.0f;
    return fusedDifference<true> (a, b, n, threshold, sum) || (double) sum > threshold;
}
#endif

// The low halves of the running totals older[-2 k], k = 0 to 7 (reads older[-15] to older[0]).
inline __m256i totalsOfEight (const std::uint64_t* older) noexcept
{
    const auto at = [older] (int offset) { return _mm256_loadu_ps (reinterpret_cast<const float*> (older - offset)); };
    // Per half: [-2, -2, -6, -6] and [0, 0, -4, -4] from the first pair of loads, the same
    // eight further back from the second; then [-2, -6, -10, -14 | 0, -4, -8, -12].
    const auto newer = _mm256_shuffle_ps (at (3), at (7), _MM_SHUFFLE (2, 2, 2, 2));
    const auto further = _mm256_shuffle_ps (at (11), at (15), _MM_SHUFFLE (2, 2, 2, 2));
    const auto mixed = _mm256_castps_si256 (_mm256_shuffle_ps (newer, further, _MM_SHUFFLE (2, 0, 2, 0)));
    return _mm256_permutevar8x32_epi32 (mixed, _mm256_setr_epi32 (4, 0, 5, 1, 6, 2, 7, 3));
}

// Eight lags at a time, the same per lane as the portable set's four.
DetectorKernels::TrackBest scanTrackLags (const DetectorKernels::TrackLags& lags) noexcept
{
    DetectorKernels::TrackBest best;
    int i = 0;
    if (TrackLagScan::boundsFitLanes (lags) && lags.count >= 8)
    {
        const auto bound = lags.silenceBound;
        const auto thresholds = _mm256_set1_ps (lags.threshold);
        const auto infinity = _mm256_set1_ps (std::numeric_limits<float>::infinity());
        const auto boundStep = _mm256_set1_epi32 ((int) (8 * bound));
        const auto newestLow = _mm256_set1_epi32 ((int) (std::uint32_t) lags.newest);
        const auto indexStep = _mm256_set1_epi32 (8);
        auto bounds = _mm256_add_epi32 (_mm256_set1_epi32 ((int) (bound * lags.firstLag + lags.silenceSlack)),
                                        _mm256_mullo_epi32 (_mm256_set1_epi32 ((int) bound),
                                                            _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7)));
        auto indices = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
        auto smallest = infinity;
        auto smallestIndex = _mm256_set1_epi32 (-1);
        for (; i + 8 <= lags.count; i += 8)
        {
            const auto energy = _mm256_sub_epi32 (newestLow, totalsOfEight (lags.older - 2 * i));
            const auto correlation = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (lags.correlations + i));
            const auto difference =
                _mm256_cvtepi32_ps (_mm256_sub_epi32 (energy, _mm256_add_epi32 (correlation, correlation)));
            const auto periodic =
                _mm256_cmp_ps (_mm256_mul_ps (thresholds, _mm256_cvtepi32_ps (energy)), difference, _CMP_GE_OQ);
            const auto silent = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (bounds, energy));
            const auto accepted = _mm256_andnot_ps (silent, periodic);
            const auto values = _mm256_blendv_ps (infinity, difference, accepted);
            const auto smaller = _mm256_cmp_ps (values, smallest, _CMP_LT_OQ);
            smallest = _mm256_min_ps (values, smallest);
            smallestIndex = _mm256_castps_si256 (_mm256_blendv_ps (_mm256_castsi256_ps (smallestIndex),
                                                                   _mm256_castsi256_ps (indices), smaller));
            bounds = _mm256_add_epi32 (bounds, boundStep);
            indices = _mm256_add_epi32 (indices, indexStep);
        }
        // The smallest value over the lanes, then the first index among the lanes that hold
        // it; every lane that never accepted a lag holds infinity.
        auto everywhere = _mm256_min_ps (smallest, _mm256_permute2f128_ps (smallest, smallest, 1));
        everywhere = _mm256_min_ps (everywhere, _mm256_shuffle_ps (everywhere, everywhere, _MM_SHUFFLE (1, 0, 3, 2)));
        everywhere = _mm256_min_ps (everywhere, _mm256_shuffle_ps (everywhere, everywhere, _MM_SHUFFLE (2, 3, 0, 1)));
        const auto value = _mm256_cvtss_f32 (everywhere);
        if (value < std::numeric_limits<float>::infinity())
        {
            const auto holders = _mm256_castps_si256 (_mm256_cmp_ps (smallest, everywhere, _CMP_EQ_OQ));
            auto first = _mm256_or_si256 (_mm256_and_si256 (holders, smallestIndex),
                                          _mm256_andnot_si256 (holders, _mm256_set1_epi32 (2147483647)));
            first = _mm256_min_epi32 (first, _mm256_permute2x128_si256 (first, first, 1));
            first = _mm256_min_epi32 (first, _mm256_shuffle_epi32 (first, _MM_SHUFFLE (1, 0, 3, 2)));
            first = _mm256_min_epi32 (first, _mm256_shuffle_epi32 (first, _MM_SHUFFLE (2, 3, 0, 1)));
            best = { _mm256_cvtsi256_si32 (first), value };
        }
    }
    return TrackLagScan::scanRestWith (DetectorKernels::portable(), lags, i, best);
}

const DetectorKernels avx2Kernels { "avx2",        followLags,    followCoarseLags, estimateSums, estimateDifference,
                                     scanTrackLags, differenceExceeds };
} // namespace
} // namespace ZELaudio

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif

namespace ZELaudio
{
const DetectorKernels* DetectorKernels::avx2() noexcept
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return supported ? &avx2Kernels : nullptr;
}
} // namespace ZELaudio

#else

namespace ZELaudio
{
const DetectorKernels* DetectorKernels::avx2() noexcept
{
    return nullptr;
}
} // namespace ZELaudio

#endif
