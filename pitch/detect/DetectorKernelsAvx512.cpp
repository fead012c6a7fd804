// AVX-512 kernels: the AVX2 set's integer sums on sixteen lags at a time. Every lane forms
// its products as the other sets do (two float multiplications, then truncation; no float
// addition, so nothing can be fused), so the sums are the same. What is left of a run after
// its steps of sixteen goes to the AVX2 set, whose reads stay inside the stated bound; the
// float estimates are the AVX2 set's.
// Everything below the target pragma has internal linkage; the set is handed out only after
// the processor was checked.
#include "pitch/detect/DetectorKernels.h"
#include "pitch/detect/TrackLagScan.h"

#include <limits>

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ZEL_DETECTOR_HAS_AVX512_KERNELS 1
#else
 #define ZEL_DETECTOR_HAS_AVX512_KERNELS 0
#endif

#if ZEL_DETECTOR_HAS_AVX512_KERNELS

 #include <immintrin.h>

 // The compiler's own intrinsic headers trip these on their undefined-vector idiom.
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wuninitialized"
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #pragma GCC push_options
 #pragma GCC target("avx512f,avx2")

namespace ZELaudio
{
namespace
{
inline __m512i scaledProducts (__m512 a, __m512 b, __m512 scale) noexcept
{
    return _mm512_cvttps_epi32 (_mm512_mul_ps (_mm512_mul_ps (a, b), scale));
}

// The changes over numSamples samples of the sixteen lags lag + 15 - k (lane k), so every
// operand loads in rising order; returned with lane k for the lag lag + k. Two samples
// share the loads of their doubled lags: the odd positions of one are the even positions
// of the other. Reads back to x[-2 (lag + 15) - 1 - (numSamples - 1)].
inline __m512i lagChanges (const float* x, int lag, int numSamples, __m512 scale) noexcept
{
    const auto evenPositions = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const auto oddPositions = _mm512_setr_epi32 (1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    auto change = _mm512_setzero_si512();
    int j = 0;
    for (; j + 2 <= numSamples; j += 2)
    {
        const auto* y = x - j;
        // From q = y - 2 lag - 30: lane k of the newer sample reads q[2 k], of the older q[2 k - 1].
        const auto* q = y - 2 * lag - 30;
        const auto lower = _mm512_loadu_ps (q - 1), upper = _mm512_loadu_ps (q + 15);
        const auto doubled = _mm512_permutex2var_ps (lower, oddPositions, upper);
        const auto doubledBefore = _mm512_permutex2var_ps (lower, evenPositions, upper);
        const auto older = _mm512_loadu_ps (y - lag - 15), olderBefore = _mm512_loadu_ps (y - lag - 16);
        change = _mm512_add_epi32 (change, _mm512_sub_epi32 (scaledProducts (older, _mm512_set1_ps (y[0]), scale),
                                                             scaledProducts (older, doubled, scale)));
        change = _mm512_add_epi32 (change,
                                   _mm512_sub_epi32 (scaledProducts (olderBefore, _mm512_set1_ps (y[-1]), scale),
                                                     scaledProducts (olderBefore, doubledBefore, scale)));
    }
    if (j < numSamples)
    {
        const auto* y = x - j;
        const auto* q = y - 2 * lag - 30;
        const auto doubled = _mm512_permutex2var_ps (_mm512_loadu_ps (q), evenPositions, _mm512_loadu_ps (q + 16));
        const auto older = _mm512_loadu_ps (y - lag - 15);
        change = _mm512_add_epi32 (change, _mm512_sub_epi32 (scaledProducts (older, _mm512_set1_ps (y[0]), scale),
                                                             scaledProducts (older, doubled, scale)));
    }
    return _mm512_permutexvar_epi32 (_mm512_setr_epi32 (15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), change);
}

void followLags (const float* x, float scale, const DetectorKernels::LagRun* runs, int numRuns,
                 int numSamples) noexcept
{
    const auto scales = _mm512_set1_ps (scale);
    for (int r = 0; r < numRuns; ++r)
    {
        auto lag = runs[r].firstLag;
        auto* c = runs[r].correlations;
        auto left = runs[r].count;
        for (; left >= 16; left -= 16, c += 16, lag += 16)
        {
            auto* entry = reinterpret_cast<__m512i*> (c);
            _mm512_storeu_si512 (entry, _mm512_add_epi32 (_mm512_loadu_si512 (entry),
                                                          lagChanges (x, lag, numSamples, scales)));
        }
        if (left > 0)
        {
            const DetectorKernels::LagRun rest { lag, left, c };
            DetectorKernels::avx2()->followLags (x, scale, &rest, 1, numSamples);
        }
    }
}

// The gates' estimates stay with the AVX2 set: they are a small share of the work.
DetectorKernels::Estimate estimateSums (const float* a, const float* b, int n) noexcept
{
    return DetectorKernels::avx2()->estimateSums (a, b, n);
}

float estimateDifference (const float* a, const float* b, int n) noexcept
{
    return DetectorKernels::avx2()->estimateDifference (a, b, n);
}

bool differenceExceeds (const float* a, const float* b, int n, double threshold) noexcept
{
    return DetectorKernels::avx2()->differenceExceeds (a, b, n, threshold);
}

// Sixteen coarse lags a step, lane k for the lag lag + k; the last step's lane past lag 96
// is not stored (its reads go no further back than the AVX2 set's last step).
void followCoarseLags (const float* x, float scale, std::uint32_t* energy, std::uint32_t* correlation) noexcept
{
    constexpr int firstLag = 2, lastLag = 96;
    const auto a = x[0];
    const auto aa = (std::int32_t) (a * a * scale);
    const auto scales = _mm512_set1_ps (scale);
    const auto newest = _mm512_set1_ps (a);
    const auto newestEnergy = _mm512_set1_epi32 (aa);
    const auto reversedLanes = _mm512_setr_epi32 (15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const auto evenFromTop = _mm512_setr_epi32 (30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    for (auto lag = firstLag; lag <= lastLag; lag += 16)
    {
        const auto m = _mm512_permutexvar_ps (reversedLanes, _mm512_loadu_ps (x - lag - 15));
        const auto* q = x - 2 * lag - 30;
        const auto b = _mm512_permutex2var_ps (_mm512_loadu_ps (q), evenFromTop, _mm512_loadu_ps (q + 16));
        const auto lanes = (__mmask16) (lag + 15 <= lastLag ? 0xffff : (1u << (lastLag - lag + 1)) - 1u);
        auto* e = energy + (lag - firstLag);
        auto* c = correlation + (lag - firstLag);
        const auto energyChange = _mm512_sub_epi32 (newestEnergy, scaledProducts (b, b, scales));
        const auto correlationChange = _mm512_sub_epi32 (scaledProducts (m, newest, scales), scaledProducts (m, b, scales));
        _mm512_mask_storeu_epi32 (e, lanes, _mm512_add_epi32 (_mm512_maskz_loadu_epi32 (lanes, e), energyChange));
        _mm512_mask_storeu_epi32 (c, lanes, _mm512_add_epi32 (_mm512_maskz_loadu_epi32 (lanes, c), correlationChange));
    }
}

// The low halves of the running totals older[-2 k], k = 0 to 15 (reads older[-31] to older[0]).
inline __m512i totalsOfSixteen (const std::uint64_t* older) noexcept
{
    const auto at = [older] (int offset) { return _mm512_loadu_si512 (older - offset); };
    // From the eight totals older[-7] to older[0] and the eight before them: lanes 0 to 7.
    const auto lowHalves = _mm512_setr_epi32 (14, 10, 6, 2, 30, 26, 22, 18, 14, 10, 6, 2, 30, 26, 22, 18);
    const auto newer = _mm512_permutex2var_epi32 (at (7), lowHalves, at (15));
    const auto further = _mm512_permutex2var_epi32 (at (23), lowHalves, at (31));
    return _mm512_inserti64x4 (newer, _mm512_castsi512_si256 (further), 1);
}

// Sixteen lags at a time, the same per lane as the other sets; the rest by the AVX2 set.
DetectorKernels::TrackBest scanTrackLags (const DetectorKernels::TrackLags& lags) noexcept
{
    DetectorKernels::TrackBest best;
    int i = 0;
    if (TrackLagScan::boundsFitLanes (lags) && lags.count >= 16)
    {
        const auto bound = lags.silenceBound;
        const auto thresholds = _mm512_set1_ps (lags.threshold);
        const auto infinity = _mm512_set1_ps (std::numeric_limits<float>::infinity());
        const auto boundStep = _mm512_set1_epi32 ((int) (16 * bound));
        const auto newestLow = _mm512_set1_epi32 ((int) (std::uint32_t) lags.newest);
        const auto indexStep = _mm512_set1_epi32 (16);
        auto indices = _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        auto bounds = _mm512_add_epi32 (_mm512_set1_epi32 ((int) (bound * lags.firstLag + lags.silenceSlack)),
                                        _mm512_mullo_epi32 (_mm512_set1_epi32 ((int) bound), indices));
        auto smallest = infinity;
        auto smallestIndex = _mm512_set1_epi32 (-1);
        for (; i + 16 <= lags.count; i += 16)
        {
            const auto energy = _mm512_sub_epi32 (newestLow, totalsOfSixteen (lags.older - 2 * i));
            const auto correlation = _mm512_loadu_si512 (lags.correlations + i);
            const auto difference =
                _mm512_cvtepi32_ps (_mm512_sub_epi32 (energy, _mm512_add_epi32 (correlation, correlation)));
            const auto periodic =
                _mm512_cmp_ps_mask (_mm512_mul_ps (thresholds, _mm512_cvtepi32_ps (energy)), difference, _CMP_GE_OQ);
            const auto silent = _mm512_cmpgt_epi32_mask (bounds, energy);
            const auto values = _mm512_mask_blend_ps ((__mmask16) (periodic & ~silent), infinity, difference);
            const auto smaller = _mm512_cmp_ps_mask (values, smallest, _CMP_LT_OQ);
            smallest = _mm512_min_ps (values, smallest);
            smallestIndex = _mm512_mask_blend_epi32 (smaller, smallestIndex, indices);
            bounds = _mm512_add_epi32 (bounds, boundStep);
            indices = _mm512_add_epi32 (indices, indexStep);
        }
        // The smallest value over the lanes, then the first index among the lanes that hold
        // it; every lane that never accepted a lag holds infinity.
        const auto value = _mm512_reduce_min_ps (smallest);
        if (value < std::numeric_limits<float>::infinity())
        {
            const auto holders = _mm512_cmp_ps_mask (smallest, _mm512_set1_ps (value), _CMP_EQ_OQ);
            best = { _mm512_mask_reduce_min_epi32 (holders, smallestIndex), value };
        }
    }
    return TrackLagScan::scanRestWith (*DetectorKernels::avx2(), lags, i, best);
}

const DetectorKernels avx512Kernels { "avx512",      followLags,       followCoarseLags, estimateSums,
                                      estimateDifference, scanTrackLags, differenceExceeds };
} // namespace
} // namespace ZELaudio

 #pragma GCC pop_options
 #pragma GCC diagnostic pop

namespace ZELaudio
{
const DetectorKernels* DetectorKernels::avx512() noexcept
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return avx2() != nullptr && __builtin_cpu_supports ("avx512f");
    }();
    return supported ? &avx512Kernels : nullptr;
}
} // namespace ZELaudio

#else

namespace ZELaudio
{
const DetectorKernels* DetectorKernels::avx512() noexcept
{
    return nullptr;
}
} // namespace ZELaudio

#endif
