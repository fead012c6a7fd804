#include "pitch/detect/BuiltinPitchDetector.h"

#include "pitch/IntegerConversion.h"
#include "pitch/detect/BuiltinPitchDetectorImpl.h"
#include "pitch/detect/SmallestOfFive.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_TRACKING_SSE 1
#else
#define ZEL_TRACKING_SSE 0
#endif

// The full-rate tracker: window updates, the track step every 5 samples and the octave
// checks that may move the tracked period to its double or to a divisor.
// Work done every few samples (a decimated sample, a track step) stays out of line, so the
// per-sample path keeps a small frame.
#if defined(__GNUC__)
 #define ZEL_DETECTOR_OUT_OF_LINE __attribute__ ((noinline))
#else
 #define ZEL_DETECTOR_OUT_OF_LINE
#endif

namespace ZELaudio
{
namespace
{
struct LagRange
{
    int lo, hi;
};

LagRange windowLags (int period, int radius, int minimumPeriod, int maximumPeriod)
{
    return { std::max (period - radius, minimumPeriod), std::min (period + radius - 1, maximumPeriod) };
}

// Lag in [lo, hi] with the smallest value of measure (the first on ties).
template <typename Measure>
std::pair<int, float> smallestOver (int lo, int hi, Measure&& measure)
{
    auto best = lo;
    auto bestValue = measure (lo);
    for (int lag = lo + 1; lag <= hi; ++lag)
    {
        const auto value = measure (lag);
        if (value < bestValue)
        {
            best = lag;
            bestValue = value;
        }
    }
    return { best, bestValue };
}

// True when the exact normalised difference of two stretches of n samples is surely below
// (or, for settlesAbove, above) limit. The energy comes from the running totals, whose
// terms are each within a relative 1e-6 of the scaled square, less under one for
// truncation, so the exact energy lies within the bounds below; the float estimate of the
// difference is within a relative 3e-4 for n below 4096, whatever the order of addition
// (non-negative terms). The estimate must clear the limit by a margin over both, with
// enough energy that no term's rounding near zero matters.
constexpr double settledMargin = 1.0e-3, settledEnergy = 1.0e-12, termError = 1.0e-6;

// scaledEnergy: the running totals' energy of both stretches; scale: the energy scale.
bool settlesBelow (const DetectorKernels& kernels, const float* a, const float* b, int n, double scaledEnergy,
                   float scale, float limit)
{
    if (n <= 0 || n >= 4096)
        return false;
    const auto leastEnergy = scaledEnergy / ((double) scale * (1.0 + termError));
    return leastEnergy > settledEnergy
           && (double) kernels.estimateDifference (a, b, n) < (double) limit * (1.0 - settledMargin) * leastEnergy;
}

bool settlesAbove (const DetectorKernels& kernels, const float* a, const float* b, int n, double scaledEnergy,
                   float scale, float limit)
{
    if (n <= 0 || n >= 4096)
        return false;
    const auto mostEnergy = (scaledEnergy + 2.0 * n) / ((double) scale * (1.0 - termError));
    return mostEnergy > settledEnergy
           && kernels.differenceExceeds (a, b, n, (double) limit * (1.0 + settledMargin) * mostEnergy);
}

// Index of the lowest set bit of a non-zero mask of the seven divisor windows.
inline int lowestSetBit (unsigned int mask)
{
#if defined(__GNUC__)
    return __builtin_ctz (mask);
#else
    int index = 0;
    for (; (mask & 1u) == 0; mask >>= 1)
        ++index;
    return index;
#endif
}

// The same over values measured beforehand for the lags firstLag onwards.
std::pair<int, float> smallestOf (int firstLag, const float* values, int count)
{
    return smallestOver (firstLag, firstLag + count - 1, [=] (int lag) { return values[lag - firstLag]; });
}

#if ZEL_TRACKING_SSE
// The low halves of the running totals older[-2 i - 2 k], k = 0 to 3: each at lane 2 of a
// load that starts half an entry earlier.
inline __m128i totalsOfFour (const std::uint64_t* older, int i)
{
    const auto* h = reinterpret_cast<const float*> (older) - 4 * i - 2;
    const auto pair0 = _mm_shuffle_ps (_mm_loadu_ps (h), _mm_loadu_ps (h - 4), _MM_SHUFFLE (2, 2, 2, 2));
    const auto pair1 = _mm_shuffle_ps (_mm_loadu_ps (h - 8), _mm_loadu_ps (h - 12), _MM_SHUFFLE (2, 2, 2, 2));
    return _mm_castps_si128 (_mm_shuffle_ps (pair0, pair1, _MM_SHUFFLE (2, 0, 2, 0)));
}

// The truncated scaled products of four lanes, as the scalar scaledProduct forms them.
inline __m128i scaledProducts (__m128 a, __m128 b, __m128 scale)
{
    return _mm_cvttps_epi32 (_mm_mul_ps (_mm_mul_ps (a, b), scale));
}
#endif
} // namespace

void BuiltinPitchDetector::refillTrackingWindow()
{
    auto& d = *impl;
    const auto P = d.trackedPeriod;
    const auto W = d.trackingRadius;
    const auto range = windowLags (P, W, d.minimumPeriod, d.maximumPeriod);
    for (int lag = range.lo; lag <= range.hi; ++lag)
        d.trackingWindow[(size_t) (lag - P + W)] = (std::uint32_t) measureLag (lag).correlation;
}

// The windows are read only at track steps and octave checks, so they move on to the
// present analysis point there, over every sample since they last did (integer sums: the
// same values as sample by sample).
void BuiltinPitchDetector::followTrackingWindow()
{
    auto& d = *impl;
    if (d.trackFollowedTo == d.written)
        return;
    const auto P = d.trackedPeriod;
    const auto W = d.trackingRadius;
    const auto range = windowLags (P, W, d.minimumPeriod, d.maximumPeriod);
    const DetectorKernels::LagRun run { range.lo, range.hi - range.lo + 1,
                                        d.trackingWindow.data() + (range.lo - P + W) };
    d.kernels->followLags (d.analysisPoint(), d.energyScaleFloat, &run, 1, (int) (d.written - d.trackFollowedTo));
    d.trackFollowedTo = d.written;
}

void BuiltinPitchDetector::followOctaveWindows()
{
    auto& d = *impl;
    DetectorKernels::LagRun runs[1 + std::tuple_size<decltype (d.divisorWindows)>::value];
    int numRuns = 0;
    if (d.doubleWindowValid)
        runs[numRuns++] = { d.doubleWindowLag, 5, d.doubleWindow.data() };
    // The valid windows in rising order of their bit, each lowest bit cleared in turn.
    for (auto valid = d.validDivisorWindows; valid != 0; valid &= valid - 1)
    {
        auto& window = d.divisorWindows[(size_t) lowestSetBit (valid)];
        runs[numRuns++] = { window.firstLag, 5, window.correlations.data() };
    }
    if (numRuns > 0 && d.octaveFollowedTo != d.written)
        d.kernels->followLags (d.analysisPoint(), d.energyScaleFloat, runs, numRuns,
                               (int) (d.written - d.octaveFollowedTo));
    d.octaveFollowedTo = d.written;
}

void BuiltinPitchDetector::invalidateLagWindows()
{
    auto& d = *impl;
    d.doubleWindowValid = false;
    d.validDivisorWindows = 0;
    d.octaveFollowedTo = d.written;
}

// Between track steps a sample only compares the write count with the next step's.
void BuiltinPitchDetector::advanceTracking (bool startedNow)
{
    auto& d = *impl;
    if (startedNow)
    {
        // The tracking window was measured at this sample; the octave windows start over.
        d.trackFollowedTo = d.written;
        invalidateLagWindows();
    }
    else if (d.written != d.nextTrackStep)
    {
        return;
    }
    d.nextTrackStep = d.written + 5;
    runTrackStep();
}

ZEL_DETECTOR_OUT_OF_LINE void BuiltinPitchDetector::runTrackStep()
{
    auto& d = *impl;
    followTrackingWindow();
    d.currentPeriod = trackPeriod();
    if (! d.currentPeriod)
    {
        d.tracking = false;
        invalidateLagWindows();
        return;
    }
    ++d.trackStepCount; // wraps; the check interval is a power of two
    if (d.trackStepCount % d.octaveCheckSteps == 0)
    {
        followOctaveWindows();
        if (! checkDoublePeriod())
            checkPeriodDivisors();
    }
}

std::optional<int> BuiltinPitchDetector::trackPeriod()
{
    auto& d = *impl;
    const auto P = d.trackedPeriod;
    const auto W = d.trackingRadius;
    const auto range = windowLags (P, W, d.minimumPeriod, d.maximumPeriod);
    const auto threshold = d.settings->getPeriodicityThreshold();
    const auto silence = IntegerConversion::truncateSaturating (d.settings->getSilenceThreshold()
                                                                * d.energyScaleFloat);

    // silence <= energy / lag (truncating) without a division per lag: for silence >= 1
    // it holds when energy >= silence x lag, otherwise when energy > (silence - 1) x lag.
    const auto silenceBound = silence >= 1 ? (std::int64_t) silence : (std::int64_t) silence - 1;
    const auto silenceSlack = silence >= 1 ? 0 : 1;

    // The lag of the smallest accepted difference, the first on ties.
    const auto count = range.hi - range.lo + 1;
    const auto* correlations = d.trackingWindow.data() + (range.lo - P + W);
    // energyOver for lag lo + i is newest - older[-2 i]; the ring is kept twice over, so
    // it reads without masks.
    const auto t = d.written - 1 - (std::uint64_t) d.latency;
    const auto newest = d.energyRing[(size_t) (t & d.energyMask)];
    const auto* older = d.olderTotals (t - 2 * (std::uint64_t) range.lo);

    const auto scan = d.kernels->scanTrackLags (
        { correlations, older, newest, range.lo, count, threshold, silenceBound, silenceSlack });
    const auto best = scan.index < 0 ? -1 : range.lo + scan.index;

    if (best < 0 || best == range.lo || best == range.hi)
        return std::nullopt;
    if (best == P)
        return P;

    auto& window = d.trackingWindow;
    const auto moved = best < P ? P - 1 : P + 1;
    if (best < P)
        std::rotate (window.begin(), window.end() - 1, window.end());
    else
        std::rotate (window.begin(), window.begin() + 1, window.end());
    d.trackedPeriod = moved;

    if (moved < getShortestSearchPeriod() || moved > getLongestSearchPeriod())
        return std::nullopt;

    const auto newLag = best < P ? range.lo - 1 : range.hi + 1;
    window[(size_t) (newLag - moved + W)] = (std::uint32_t) measureLag (newLag).correlation;
    return moved;
}

float BuiltinPitchDetector::trackedDifferenceRatio() const
{
    // The window holds measureLag's correlation of every lag it covers, the tracked
    // period among them, for the present analysis point.
    const auto& d = *impl;
    const auto P = d.trackedPeriod;
    const auto energy = d.energyOver (2 * P);
    if (energy < 1)
        return 1.0f;
    const auto correlation = d.trackingWindow[(size_t) d.trackingRadius];
    return (float) IntegerConversion::asSigned ((std::uint32_t) energy - 2u * correlation) / (float) energy;
}

void BuiltinPitchDetector::lagCorrelations (int firstLag, int count, std::uint32_t* correlations) const
{
    // measureLag for each lag, the products of the lags' common stretch formed from one
    // read of the newer samples. Integer sums: the order does not change them.
    const auto& d = *impl;
    const auto* x = d.analysisPoint();
    for (int i = 0; i < count; ++i)
        correlations[i] = 0;
    int k = 0;
#if ZEL_TRACKING_SSE
    const auto scale = _mm_set1_ps (d.energyScaleFloat);
    __m128i sums[5];
    for (int i = 0; i < count; ++i)
        sums[i] = _mm_setzero_si128();
    for (; k + 4 <= firstLag; k += 4)
    {
        const auto a = _mm_loadu_ps (x - k - 3);
        for (int i = 0; i < count; ++i)
            sums[i] = _mm_add_epi32 (sums[i],
                                     scaledProducts (a, _mm_loadu_ps (x - k - (firstLag + i) - 3), scale));
    }
    for (int i = 0; i < count; ++i)
    {
        const auto lag = firstLag + i;
        auto j = k;
        for (; j + 4 <= lag; j += 4)
            sums[i] = _mm_add_epi32 (sums[i], scaledProducts (_mm_loadu_ps (x - j - 3),
                                                                _mm_loadu_ps (x - j - lag - 3), scale));
        alignas (16) std::uint32_t lanes[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (lanes), sums[i]);
        correlations[i] = lanes[0] + lanes[1] + lanes[2] + lanes[3];
        for (; j < lag; ++j)
            correlations[i] += (std::uint32_t) d.scaledProduct (x[-j], x[-j - lag]);
    }
#else
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < firstLag + i; ++j)
            correlations[i] += (std::uint32_t) d.scaledProduct (x[-j], x[-j - (firstLag + i)]);
#endif
}

void BuiltinPitchDetector::differenceRatios (int firstLag, int count, float* results) const
{
    std::uint32_t correlations[5] {};
    lagCorrelations (firstLag, count, correlations);
    ratiosOf (firstLag, count, correlations, results);
}

void BuiltinPitchDetector::ratiosOf (int firstLag, int count, const std::uint32_t* correlations, float* results) const
{
    const auto& d = *impl;
    const auto t = d.written - 1 - (std::uint64_t) d.latency;
    const auto newest = d.energyRing[(size_t) (t & d.energyMask)];
    const auto* older = d.olderTotals (t - 2 * (std::uint64_t) firstLag);
    int i = 0;
#if ZEL_TRACKING_SSE
    // The same conversions and division per lane as below.
    const auto newestLow = _mm_set1_epi32 ((int) (std::uint32_t) newest);
    for (; i + 4 <= count; i += 4)
    {
        const auto energy = _mm_sub_epi32 (newestLow, totalsOfFour (older, i));
        const auto correlation = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (correlations + i));
        const auto difference = _mm_cvtepi32_ps (_mm_sub_epi32 (energy, _mm_add_epi32 (correlation, correlation)));
        const auto ratio = _mm_div_ps (difference, _mm_cvtepi32_ps (energy));
        const auto withEnergy = _mm_castsi128_ps (_mm_cmpgt_epi32 (energy, _mm_setzero_si128()));
        _mm_storeu_ps (results + i, _mm_or_ps (_mm_and_ps (withEnergy, ratio),
                                               _mm_andnot_ps (withEnergy, _mm_set1_ps (1.0f))));
    }
#endif
    for (; i < count; ++i)
    {
        const auto energy = (std::int32_t) (newest - older[-2 * i]);
        results[i] = energy < 1 ? 1.0f
                                : (float) IntegerConversion::asSigned ((std::uint32_t) energy - 2u * correlations[i])
                                      / (float) energy;
    }
}

// In line in the octave checks, its only callers.
#if defined(__GNUC__)
__attribute__ ((always_inline))
#endif
inline std::pair<int, float> BuiltinPitchDetector::smallestRatioOfFive (int firstLag,
                                                                       const std::uint32_t* correlations) const
{
#if ZEL_TRACKING_SSE && ZEL_SMALLEST_OF_FIVE_SSE
    // ratiosOf's conversions and divisions, the first four lags in lanes, without storing them.
    const auto& d = *impl;
    const auto t = d.written - 1 - (std::uint64_t) d.latency;
    const auto newest = d.energyRing[(size_t) (t & d.energyMask)];
    const auto* older = d.olderTotals (t - 2 * (std::uint64_t) firstLag);
    const auto energy = _mm_sub_epi32 (_mm_set1_epi32 ((int) (std::uint32_t) newest), totalsOfFour (older, 0));
    const auto correlation = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (correlations));
    const auto difference = _mm_cvtepi32_ps (_mm_sub_epi32 (energy, _mm_add_epi32 (correlation, correlation)));
    const auto ratio = _mm_div_ps (difference, _mm_cvtepi32_ps (energy));
    const auto withEnergy = _mm_castsi128_ps (_mm_cmpgt_epi32 (energy, _mm_setzero_si128()));
    const auto firstFour = _mm_or_ps (_mm_and_ps (withEnergy, ratio), _mm_andnot_ps (withEnergy, _mm_set1_ps (1.0f)));
    const auto fifthEnergy = (std::int32_t) (newest - older[-8]);
    const auto fifth = fifthEnergy < 1 ? 1.0f
                                       : (float) IntegerConversion::asSigned ((std::uint32_t) fifthEnergy - 2u * correlations[4])
                                             / (float) fifthEnergy;
    float smallest;
    const auto index = firstSmallestOfFive (firstFour, fifth, smallest);
    return { firstLag + index, smallest };
#else
    float ratios[5];
    ratiosOf (firstLag, 5, correlations, ratios);
    return smallestOf (firstLag, ratios, 5);
#endif
}

float BuiltinPitchDetector::normalizedDifference (int lag) const
{
    const auto& d = *impl;
    const auto* x = d.analysisPoint();
    double difference = 0.0, energy = 0.0;
    for (int k = 0; k < 2 * d.trackedPeriod; ++k)
    {
        const double a = x[-k], b = x[-k - lag];
        difference += (a - b) * (a - b);
        energy += a * a + b * b;
    }
    return energy > 0.0 ? (float) (difference / energy) : 1.0f;
}

namespace
{
// Sums of (a - b)^2 and a^2 + b^2 in double for three lags at once, each lag's sums
// added in the same order as a loop over that lag alone, so each is exactly its value.
// a[j] is the first sample, b[j + i] the second for lag i; lag i runs for length[i]
// steps (length[0] >= length[1] >= length[2]).
struct DifferenceSums
{
    double difference[3] {}, energy[3] {};
};

DifferenceSums threeLagSums (const float* a, const float* b, int step, const int* length)
{
    DifferenceSums sums;
    const auto common = std::max (length[2], 0);
    int j = 0;
#if ZEL_TRACKING_SSE
    // Lags 0 and 1 in the two lanes, lag 2 beside them.
    auto difference = _mm_setzero_pd(), energy = _mm_setzero_pd();
    double difference2 = 0.0, energy2 = 0.0;
    for (; j < common; ++j)
    {
        const auto* second = b + j * step;
        const auto va = _mm_set1_pd ((double) a[j * step]);
        const auto vb = _mm_set_pd ((double) second[step], (double) second[0]);
        const auto d = _mm_sub_pd (va, vb);
        difference = _mm_add_pd (difference, _mm_mul_pd (d, d));
        energy = _mm_add_pd (energy, _mm_add_pd (_mm_mul_pd (va, va), _mm_mul_pd (vb, vb)));
        const double a2 = a[j * step], b2 = second[2 * step];
        difference2 += (a2 - b2) * (a2 - b2);
        energy2 += a2 * a2 + b2 * b2;
    }
    _mm_storeu_pd (sums.difference, difference);
    _mm_storeu_pd (sums.energy, energy);
    sums.difference[2] = difference2;
    sums.energy[2] = energy2;
#endif
    for (int i = 0; i < 3; ++i)
    {
        for (auto k = j; k < length[i]; ++k)
        {
            const double x = a[k * step], y = b[k * step + i * step];
            sums.difference[i] += (x - y) * (x - y);
            sums.energy[i] += x * x + y * y;
        }
    }
    return sums;
}
} // namespace

void BuiltinPitchDetector::normalizedDifferences (int firstLag, float* results) const
{
    // For k = 0 to 2P - 1: a = x[-k], b = x[-k - lag]; walked backwards in memory.
    const auto& d = *impl;
    const auto* x = d.analysisPoint();
    const auto span = 2 * d.trackedPeriod;
    const int length[3] = { span, span, span };
    const auto sums = threeLagSums (x, x - firstLag, -1, length);
    for (int i = 0; i < 3; ++i)
        results[i] = sums.energy[i] > 0.0 ? (float) (sums.difference[i] / sums.energy[i]) : 1.0f;
}

void BuiltinPitchDetector::innerNormalizedDifferences (int firstLag, float* results) const
{
    // Within the last 2P samples: a = oldest[j], b = oldest[j + lag] for j < 2P - lag.
    const auto& d = *impl;
    const auto span = 2 * d.trackedPeriod;
    const auto* oldest = d.analysisPoint() - (span - 1); // u = t - 2P + 1
    const int length[3] = { span - firstLag, span - firstLag - 1, span - firstLag - 2 };
    const auto sums = threeLagSums (oldest, oldest + firstLag, 1, length);
    for (int i = 0; i < 3; ++i)
        results[i] = sums.energy[i] > 0.0 ? (float) (sums.difference[i] / sums.energy[i]) : 1.0f;
}

int BuiltinPitchDetector::confirmationCountFor (int newPeriod, bool& makesHeld) const
{
    const auto& d = *impl;
    const auto W = d.trackingRadius;
    makesHeld = d.heldIsFresh() && std::abs (d.trackedPeriod - *d.heldPeriod) <= W
                && std::abs (newPeriod - *d.heldPeriod) > W;
    return makesHeld ? d.longConfirmation : 4;
}

// A failed check weakens the confirmations, a passed one adds one; the switch happens
// when they reach the count.
bool BuiltinPitchDetector::confirmSwitch (std::optional<int> candidate, int& confirmations, bool resetBothCounters)
{
    if (! candidate)
    {
        confirmations = std::max (confirmations - 1, 0);
        return false;
    }

    ++confirmations;
    bool makesHeld = false;
    if (confirmations < confirmationCountFor (*candidate, makesHeld))
        return false;

    switchPeriod (*candidate, makesHeld, resetBothCounters);
    return true;
}

void BuiltinPitchDetector::switchPeriod (int newPeriod, bool makesHeld, bool resetBothCounters)
{
    auto& d = *impl;
    d.trackedPeriod = newPeriod;
    d.doubleConfirmations = 0;
    if (resetBothCounters)
        d.divisorConfirmations = 0;
    if (makesHeld)
    {
        d.heldPeriod = newPeriod;
        d.heldAt = d.written;
    }
    d.previousPeriod = newPeriod;
    refillTrackingWindow();
    d.currentPeriod = newPeriod;
}

bool BuiltinPitchDetector::checkDoublePeriod()
{
    auto& d = *impl;
    const auto P = d.trackedPeriod;
    if (2 * P + 2 > getLongestSearchPeriod())
    {
        d.doubleConfirmations = 0;
        return false;
    }

    std::optional<int> candidate;
    const auto ratioAtPeriod = trackedDifferenceRatio();
    // A window this check does not read is measured afresh when one needs it again, rather
    // than followed for nothing.
    if (ratioAtPeriod < 0.1f)
        d.doubleWindowValid = false;
    else
    {
        // The five lags stay the same while the period does, so their correlations are
        // measured once and then follow the input sample by sample.
        if (! d.doubleWindowValid || d.doubleWindowLag != 2 * P - 2)
        {
            lagCorrelations (2 * P - 2, 5, d.doubleWindow.data());
            d.doubleWindowLag = 2 * P - 2;
            d.doubleWindowValid = true;
        }
        const auto [lag, ratio] = smallestRatioOfFive (2 * P - 2, d.doubleWindow.data());
        if (ratio <= 0.1f * ratioAtPeriod)
            candidate = lag;
    }
    if (! candidate)
    {
        const auto* x = d.analysisPoint();
        const auto energy = (double) (d.energyOfSamples (0, 2 * P) + d.energyOfSamples (P, 2 * P));
        const auto differenceAtPeriod = settlesBelow (*d.kernels, x - (2 * P - 1), x - P - (2 * P - 1), 2 * P, energy,
                                                      d.energyScaleFloat, 0.015f)
                                            ? 0.0f
                                            : normalizedDifference (P);
        if (differenceAtPeriod >= 0.015f)
        {
            float differences[3];
            normalizedDifferences (2 * P - 1, differences);
            const auto [lag, difference] = smallestOf (2 * P - 1, differences, 3);
            if (difference <= 0.25f * differenceAtPeriod)
                candidate = lag;
        }
    }

    return confirmSwitch (candidate, d.doubleConfirmations, false);
}

bool BuiltinPitchDetector::checkPeriodDivisors()
{
    auto& d = *impl;
    const auto P = d.trackedPeriod;
    const auto shortestAllowed = getShortestSearchPeriod();

    unsigned int used = 0;
    std::optional<int> candidate;
    // The divisor k (a constant, so no division); false once it gives the candidate.
    const auto tryDivisor = [&] (auto divisor)
    {
        constexpr int k = decltype (divisor)::value;
        const auto Q = (int) ((unsigned int) (P + k / 2) / (unsigned int) k);
        if (Q - 2 < shortestAllowed)
            return true;

        // Measured once for these lags, then followed sample by sample.
        auto& window = d.divisorWindows[(size_t) (k - 2)];
        constexpr auto bit = 1u << (k - 2);
        if ((d.validDivisorWindows & bit) == 0 || window.firstLag != Q - 2)
        {
            lagCorrelations (Q - 2, 5, window.correlations.data());
            window.firstLag = Q - 2;
            d.validDivisorWindows |= bit;
        }
        used |= bit;
        const auto [lag, smallest] = smallestRatioOfFive (Q - 2, window.correlations.data());
        if (k == 2)
        {
            if (smallest <= 0.03f && smallest <= 1.25f * trackedDifferenceRatio())
                candidate = lag;
        }
        else if (smallest <= 0.3f)
        {
            const auto span = 2 * P;
            const auto* oldest = d.analysisPoint() - (span - 1);
            auto allAbove = true;
            for (int i = 0; i < 3 && allAbove; ++i)
            {
                const auto L = lag - 1 + i;
                const auto energy = (double) (d.energyOfSamples (L, span - L) + d.energyOfSamples (0, span - L));
                allAbove = settlesAbove (*d.kernels, oldest, oldest + L, span - L, energy, d.energyScaleFloat, 0.1f);
            }
            if (allAbove)
                return true;
            float differences[3];
            innerNormalizedDifferences (lag - 1, differences);
            const auto [refined, difference] = smallestOf (lag - 1, differences, 3);
            if (difference <= 0.1f)
                candidate = refined;
        }
        return ! candidate;
    };
    using std::integral_constant;
    (void) (tryDivisor (integral_constant<int, 8> {}) && tryDivisor (integral_constant<int, 7> {})
            && tryDivisor (integral_constant<int, 6> {}) && tryDivisor (integral_constant<int, 5> {})
            && tryDivisor (integral_constant<int, 4> {}) && tryDivisor (integral_constant<int, 3> {})
            && tryDivisor (integral_constant<int, 2> {}));

    // Windows this check did not read are not kept up to date for nothing.
    d.validDivisorWindows &= used;

    return confirmSwitch (candidate, d.divisorConfirmations, true);
}
} // namespace ZELaudio
