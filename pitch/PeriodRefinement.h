#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_PERIOD_REFINEMENT_SSE 1
#else
#define ZEL_PERIOD_REFINEMENT_SSE 0
#endif

#if ZEL_PERIOD_REFINEMENT_SSE && (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define ZEL_PERIOD_REFINEMENT_AVX 1
#else
#define ZEL_PERIOD_REFINEMENT_AVX 0
#endif

namespace ZELaudio
{
// A whole period refined to a fraction of a sample: the squared difference of the last
// period against the one before, at the lags around it, fitted by a parabola. sampleAtAge (k)
// reads the history k samples back. A stretch whose difference at the period exceeds
// periodicShare of its energy does not repeat and keeps the whole period. Audio thread,
// no allocation.
namespace PeriodRefinementDetail
{
// The sums one refinement starts from: the energy of the last period and the one before,
// and the squared differences of the last period against the lags period - 1, period and
// period + 1.
struct Sums
{
    double energy = 0.0, below = 0.0, here = 0.0, above = 0.0;
};

template <typename SampleAtAge>
double differenceAt (const SampleAtAge& sampleAtAge, int width, int lag) noexcept
{
    double sum = 0.0;
    for (int k = 0; k < width; ++k)
    {
        const auto d = sampleAtAge (k) - sampleAtAge (k + lag);
        sum += (double) d * (double) d;
    }
    return sum;
}

// All four sums in one pass, each in its own order, as the one-lag loop adds it.
template <typename SampleAtAge>
Sums sumsAround (const SampleAtAge& sampleAtAge, int period) noexcept
{
    Sums sums;
    for (int k = 0; k < period; ++k)
    {
        const auto a = sampleAtAge (k), b = sampleAtAge (k + period);
        const auto before = sampleAtAge (k + period - 1), after = sampleAtAge (k + period + 1);
        sums.energy += (double) a * a + (double) b * b;
        const auto dBelow = a - before, dHere = a - b, dAbove = a - after;
        sums.below += (double) dBelow * (double) dBelow;
        sums.here += (double) dHere * (double) dHere;
        sums.above += (double) dAbove * (double) dAbove;
    }
    return sums;
}

#if ZEL_PERIOD_REFINEMENT_SSE
// The same sums from a contiguous history (newest[-k] is age k), two of them per vector:
// every lane does the float differences, the conversions, products and additions of its
// own sum in the same order, so the results are the same bits.
inline Sums sumsAroundInWindow (const float* newest, int period) noexcept
{
    // Lanes (above, here) and (below, energy); the energy lane adds a * a + b * b, the
    // below lane its square plus an exact zero.
    auto aboveHere = _mm_setzero_pd(), belowEnergy = _mm_setzero_pd();
    const auto onlyLane1 = _mm_castsi128_ps (_mm_set_epi32 (0, 0, -1, 0));
    for (int k = 0; k < period; ++k)
    {
        const auto a = _mm_set1_ps (newest[-k]);
        // Ages k + period + 1, k + period, k + period - 1 (and one newer, unused).
        const auto around = _mm_loadu_ps (newest - (k + period + 1));
        const auto d = _mm_sub_ps (a, around); // (dAbove, dHere, dBelow, -)
        const auto dLow = _mm_cvtps_pd (d);
        aboveHere = _mm_add_pd (aboveHere, _mm_mul_pd (dLow, dLow));
        const auto belowAndA = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_movehl_ps (d, d), a)); // (dBelow, a)
        const auto zeroAndB = _mm_cvtps_pd (_mm_and_ps (around, onlyLane1));           // (0, b)
        belowEnergy = _mm_add_pd (belowEnergy, _mm_add_pd (_mm_mul_pd (belowAndA, belowAndA),
                                                           _mm_mul_pd (zeroAndB, zeroAndB)));
    }
    Sums sums;
    sums.above = _mm_cvtsd_f64 (aboveHere);
    sums.here = _mm_cvtsd_f64 (_mm_unpackhi_pd (aboveHere, aboveHere));
    sums.below = _mm_cvtsd_f64 (belowEnergy);
    sums.energy = _mm_cvtsd_f64 (_mm_unpackhi_pd (belowEnergy, belowEnergy));
    return sums;
}
#endif

#if ZEL_PERIOD_REFINEMENT_AVX
// The same sums with all four in one vector, lanes (above, here, below, energy): the
// energy lane adds a * a + b * b, the others their square plus an exact zero. For a
// processor with AVX only.
// One step: ages k + period + 1, k + period and k + period - 1 against age k.
__attribute__ ((target ("avx"), always_inline)) inline __m256d termsAroundAvx (const float* newest, int period, int k) noexcept
{
    const auto a = _mm_set1_ps (newest[-k]);
    const auto around = _mm_loadu_ps (newest - (k + period + 1));
    const auto differencesAndA = _mm_blend_ps (_mm_sub_ps (a, around), a, 0x8); // (dAbove, dHere, dBelow, a)
    const auto onlyB = _mm_insert_ps (around, around, (1 << 6) | (3 << 4) | 0x7);  // (0, 0, 0, b)
    const auto wide = _mm256_cvtps_pd (differencesAndA), wideB = _mm256_cvtps_pd (onlyB);
    return _mm256_add_pd (_mm256_mul_pd (wide, wide), _mm256_mul_pd (wideB, wideB));
}

__attribute__ ((target ("avx"))) inline Sums sumsAroundInWindowAvx (const float* newest, int period) noexcept
{
    auto sums4 = _mm256_setzero_pd();
    int k = 0;
    for (; k + 2 <= period; k += 2)
    {
        const auto first = termsAroundAvx (newest, period, k), second = termsAroundAvx (newest, period, k + 1);
        sums4 = _mm256_add_pd (_mm256_add_pd (sums4, first), second);
    }
    if (k < period)
        sums4 = _mm256_add_pd (sums4, termsAroundAvx (newest, period, k));
    alignas (32) double lanes[4];
    _mm256_store_pd (lanes, sums4);
    Sums sums;
    sums.above = lanes[0];
    sums.here = lanes[1];
    sums.below = lanes[2];
    sums.energy = lanes[3];
    return sums;
}

// Whether sumsAroundInWindowAvx may run; asked once, off the audio thread.
inline bool periodRefinementHasAvx() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}
#endif

// The parabola through the differences around the best of the three lags.
template <typename SampleAtAge>
double fitPeriod (const SampleAtAge& sampleAtAge, const Sums& sums, int period, int maximumPeriod,
                  double periodicShare) noexcept
{
    const auto energy = sums.energy, differenceBelow = sums.below, differenceHere = sums.here,
               differenceAbove = sums.above;
    const auto differenceAt = [&] (int lag) { return PeriodRefinementDetail::differenceAt (sampleAtAge, period, lag); };
    auto centre = period;
    auto here = differenceHere;
    auto below = period - 1 >= 2 ? differenceBelow : here;
    auto above = period + 1 <= maximumPeriod ? differenceAbove : here;
    if (below < here && period - 2 >= 2)
    {
        centre = period - 1;
        above = here;
        here = below;
        below = differenceAt (period - 2);
    }
    else if (above < here && period + 2 <= maximumPeriod)
    {
        centre = period + 1;
        below = here;
        here = above;
        above = differenceAt (period + 2);
    }
    if (! (energy > 0.0) || here > periodicShare * energy || here > below || here > above)
        return (double) period;

    const auto curvature = below - 2.0 * here + above;
    if (! (curvature > 0.0))
        return (double) centre;
    const auto shift = std::clamp (0.5 * (below - above) / curvature, -0.5, 0.5);
    // A shift within rounding noise keeps an exact whole period exact.
    return (double) centre + (std::abs (shift) < 1.0e-4 ? 0.0 : shift);
}
} // namespace PeriodRefinementDetail

template <typename SampleAtAge>
double refinePeriodFromHistory (const SampleAtAge& sampleAtAge, int period, int maximumPeriod,
                                double periodicShare) noexcept
{
    const auto sums = PeriodRefinementDetail::sumsAround (sampleAtAge, period);
    return PeriodRefinementDetail::fitPeriod (sampleAtAge, sums, period, maximumPeriod, periodicShare);
}

// The same for a contiguous history: newest[-k] is the sample k back, for k up to
// 2 x period + 1. The same result, bit for bit. withAvx: the processor has AVX
// (PeriodRefinementDetail::periodRefinementHasAvx).
inline double refinePeriodInWindow (const float* newest, int period, int maximumPeriod, double periodicShare,
                                    bool withAvx = false) noexcept
{
    const auto sampleAtAge = [newest] (int age) { return newest[-age]; };
#if ZEL_PERIOD_REFINEMENT_SSE
#if ZEL_PERIOD_REFINEMENT_AVX
    const auto sums = withAvx ? PeriodRefinementDetail::sumsAroundInWindowAvx (newest, period)
                              : PeriodRefinementDetail::sumsAroundInWindow (newest, period);
#else
    (void) withAvx;
    const auto sums = PeriodRefinementDetail::sumsAroundInWindow (newest, period);
#endif
#else
    (void) withAvx;
    const auto sums = PeriodRefinementDetail::sumsAround (sampleAtAge, period);
#endif
    return PeriodRefinementDetail::fitPeriod (sampleAtAge, sums, period, maximumPeriod, periodicShare);
}
} // namespace ZELaudio
