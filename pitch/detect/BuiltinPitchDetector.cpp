/*
 * Finds the pitch period of a sample stream, one sample at a time, and answers with its length in
 * samples or with nothing. processSample stores the clamped sample and its running energy, then
 * sends it through a chain of halving filters. Each decimated sample updates the coarse lags and,
 * while nothing is tracked, starts a search among them. A period found there starts tracking,
 * which then advances on every input sample, and gateOutput holds the answer back until the period
 * has been steady. The state is shared through Impl, and each ring write must come before the
 * steps that read it.
 */
#include "pitch/detect/BuiltinPitchDetector.h"

#include "pitch/IntegerConversion.h"
#include "pitch/detect/BuiltinPitchDetectorImpl.h"
#include "pitch/detect/LivePitchDetector.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_DETECTOR_SSE 1
#else
#define ZEL_DETECTOR_SSE 0
#endif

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
// Itself a power of two, so the latency cannot round up past it. The history ring then has at most
// 2^25 entries, which still fits the int that getAnalysisHistorySize returns.
constexpr int largestMaxBlockSize = 16777216;

// The power of two divides evenly by the decimation factor once it is at least as large: a block
// size of 500 gives 512, exactly 64 decimated samples at F = 8.
int latencyFor (int maxBlockSize)
{
    return maxBlockSize == 0 ? 0 : (int) IntegerConversion::powerOfTwoAtLeast (maxBlockSize);
}

// Narrowing the product to float before truncating lifts a result a hair below a whole number to
// that number, so rounding noise does not cost a sample.
int countFor (double seconds, float sampleRate)
{
    return IntegerConversion::truncateSaturating ((float) (seconds * (double) sampleRate));
}
} // namespace

BuiltinPitchDetector::Impl::Impl (std::shared_ptr<Settings> settingsToUse, float rate, int maxBlockSize)
    : settings (std::move (settingsToUse)),
      kernels (&DetectorKernels::active()),
      sampleRate (rate),
      decimationFactor (decimationFactorFor (rate)),
      latency (latencyFor (maxBlockSize)),
      minimumPeriod (2 * decimationFactor),
      maximumPeriod (96 * decimationFactor),
      energyScale (2147483646 / (192 * decimationFactor) / 3),
      energyScaleFloat ((float) energyScale),
      trackingRadius (2 * decimationFactor)
{
    const auto F = decimationFactor;
    const auto rateSteps = std::max (F / 8, 1);
    // At 48000 Hz F is 8 and rateSteps 1: holdAge is 7200 samples, the hold runs are 1440 and
    // 2880, longConfirmation is 960 / 10 = 96 and baseCount is 480. At 192000 Hz rateSteps is 4
    // and longConfirmation is again 96.
    holdAge = countFor (0.15, rate);
    shortHoldRun = countFor (0.03, rate);
    longHoldRun = countFor (0.06, rate);
    longConfirmation = std::max (countFor (0.02, rate) / (rateSteps * 10), 4);
    octaveCheckSteps = (unsigned int) (2 * rateSteps);
    baseCount = countFor (0.01, rate);
    requiredCount = baseCount;

    // Must cover the latency plus two of the longest periods, which measureLag reads back from the
    // analysis point. With a latency of 512 and F = 8 this is 512 + 4 + 1536 = 2052, so the ring
    // gets 4096 entries.
    const auto span = (std::int64_t) latency + 4 + 192 * (std::int64_t) F;
    historyRingSize = (size_t) IntegerConversion::powerOfTwoAtLeast (span);
    historyMask = historyRingSize - 1;
    jassert ((std::int64_t) latency + 2 * maximumPeriod + 15 + 5 * (std::int64_t) octaveCheckSteps
             < (std::int64_t) historyRingSize);
    history.assign (2 * historyRingSize, 0.0f);

    const auto decimatedSize =
        (std::uint64_t) IntegerConversion::powerOfTwoAtLeast ((std::int64_t) (latency / F) + 193);
    decimatedMask = decimatedSize - 1;
    decimatedHistory.assign (2 * (size_t) decimatedSize, 0.0f);

    const auto energySize = (std::uint64_t) IntegerConversion::powerOfTwoAtLeast (span);
    energyMask = energySize - 1;
    energyRing.assign (2 * (size_t) energySize, 0);

    // One table-A stage per halving while the remaining factor is at least 8, then B
    // (F >= 4), then always C: the steepest filter runs last, at the lowest rate.
    for (auto remaining = F; remaining >= 8; remaining /= 2)
        stages.emplace_back (DecimationStage::tableA, 3);
    if (F >= 4)
        stages.emplace_back (DecimationStage::tableB, 4);
    stages.emplace_back (DecimationStage::tableC, 12);

    trackingWindow.assign ((size_t) (2 * trackingRadius), 0u);
    // findCandidates adds at most one entry per coarse lag, so its push_back stays within this
    // capacity and does not allocate while samples are processed.
    candidates.reserve ((size_t) numCoarseLags);

    // Longer than every history and than a held period's life.
    const auto rest = std::max<std::int64_t> ((std::int64_t) historyRingSize + 200 * (std::int64_t) F, holdAge + 1)
                      + latency;
    restLength = (int) std::min<std::int64_t> (rest, std::numeric_limits<int>::max() - 1);
    silentRun = restLength; // a new detector counts as rested
}

// Returns to the state of a new detector without allocating. The sample counters restart with the
// rings, so the decimation phase restarts too; the note period caches stay, since they are keyed
// by the settings' values.
void BuiltinPitchDetector::Impl::clear() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (decimatedHistory.begin(), decimatedHistory.end(), 0.0f);
    std::fill (energyRing.begin(), energyRing.end(), (std::uint64_t) 0);
    written = decimatedWritten = 0;
    runningTotal = 0;
    coarseEnergy.fill (0u);
    coarseCorrelation.fill (0u);
    std::fill (trackingWindow.begin(), trackingWindow.end(), 0u);

    tracking = false;
    trackFollowedTo = octaveFollowedTo = 0;
    doubleWindowValid = false;
    validDivisorWindows = 0;
    nextTrackStep = 0;
    trackStepCount = 0;
    doubleConfirmations = divisorConfirmations = 0;
    currentPeriod.reset();
    heldPeriod.reset();
    previousPeriod.reset();
    heldAt = 0;
    stableRun = samePeriodCount = 0;
    matched = false;
    requiredCount = baseCount;
    candidates.clear();
    silentRun = restLength;
}

//==============================================================================
BuiltinPitchDetector::BuiltinPitchDetector (std::shared_ptr<Settings> settings, float sampleRate, int maxBlockSize)
{
    // The cast turns a negative block size into a huge unsigned value, so one comparison rejects
    // both ends of the range.
    if (settings == nullptr || ! std::isfinite (sampleRate) || sampleRate <= 0.0f
        || (unsigned int) maxBlockSize > (unsigned int) largestMaxBlockSize)
        throw std::invalid_argument ("invalid pitch detector configuration");

    impl = std::make_unique<Impl> (std::move (settings), sampleRate, maxBlockSize);
}

BuiltinPitchDetector::~BuiltinPitchDetector() = default;

std::optional<int> BuiltinPitchDetector::processSample (float sample)
{
    // Thrown before any state changes, so the detector can go on with the next sample as if this
    // one had not come.
    if (! std::isfinite (sample))
        throw std::invalid_argument ("pitch detector requires finite samples");

    auto& d = *impl;
    // The energy scale counts on products of magnitude 1 at most; louder input would overflow the
    // 32-bit sums.
    const auto x = std::clamp (sample, -1.0f, 1.0f);
    if (x != 0.0f)
    {
        if (d.silentRun != 0)
        {
            if (d.silentRun >= d.restLength)
                d.clear();
            // Must follow clear, which sets silentRun to restLength; otherwise the next non-zero
            // sample would clear the detector again.
            d.silentRun = 0;
        }
    }
    else if (d.silentRun < d.restLength)
    {
        ++d.silentRun;
    }

    const auto index = d.written;
    const auto position = (size_t) (index & d.historyMask);
    d.history[position] = x;
    d.history[position + d.historyRingSize] = x;
    // A cumulative total: the energy of a stretch is the difference of two entries, whatever its
    // length, and unsigned wrapping leaves that difference right.
    d.runningTotal += (std::uint64_t) d.scaledProduct (x, x);
    const auto energyPosition = (size_t) (d.written & d.energyMask);
    d.energyRing[energyPosition] = d.runningTotal;
    d.energyRing[energyPosition + (size_t) d.energyMask + 1] = d.runningTotal;
    ++d.written;

    // The built-in and live detectors' hook is empty: no call for them.
    if (d.inputHook != Impl::InputHook::none)
    {
        // Settled on the first sample rather than in the constructor, where typeid would still
        // report this base class for a derived detector.
        if (d.inputHook == Impl::InputHook::unknown)
            d.inputHook = typeid (*this) == typeid (BuiltinPitchDetector) || typeid (*this) == typeid (LivePitchDetector)
                              ? Impl::InputHook::none
                              : Impl::InputHook::call;
        if (d.inputHook == Impl::InputHook::call)
            onInputSample();
    }

    // Stage s takes every 2^s-th sample and filters every second of those: while the sample
    // index's bits from the lowest are set the stages filter, at the first clear bit the
    // stage holds its input.
    auto value = x;
    auto decimated = false;
    auto* stage = d.stages.data();
    const auto* const lastStage = stage + d.stages.size() - 1;
    // With F = 8 there are three stages. Index 7 (binary 111) passes all three and yields a
    // decimated sample; index 5 (101) is filtered by the first and held by the second; index 6
    // (110) is held at once.
    for (auto bits = index;; ++stage, bits >>= 1)
    {
        if ((bits & 1u) == 0)
        {
            stage->hold (value);
            break;
        }
        value = stage->filter (value);
        if (stage == lastStage)
        {
            decimated = true;
            break;
        }
    }

    // The search runs before tracking advances, so a period found on this sample is tracked from
    // this sample on, and the flag tells advanceTracking so.
    const auto startedNow = decimated && processDecimatedSample (value);
    if (d.tracking)
        advanceTracking (startedNow);
    return gateOutput();
}

void BuiltinPitchDetector::reset()
{
    impl->clear();
}

int BuiltinPitchDetector::getLatencySamples() const { return impl->latency; }
int BuiltinPitchDetector::getMinimumPeriod() const { return impl->minimumPeriod; }
int BuiltinPitchDetector::getMaximumPeriod() const { return impl->maximumPeriod; }
int BuiltinPitchDetector::getDecimationFactor() const { return impl->decimationFactor; }

int BuiltinPitchDetector::getAnalysisHistorySize() const
{
    return (int) impl->historyRingSize - impl->latency;
}

// Writes oldest first, with the analysis point in the last element and zero imaginary parts.
// numSamples must not exceed getAnalysisHistorySize, or the read leaves the valid history.
void BuiltinPitchDetector::copyAnalysisWindow (const float* weights, std::complex<float>* destination,
                                               int numSamples) const
{
    const auto* x = impl->analysisPoint();
    for (int i = 0; i < numSamples; ++i)
        destination[i] = { x[-(numSamples - 1 - i)] * weights[i], 0.0f };
}

//==============================================================================
int BuiltinPitchDetector::decimationFactorFor (float sampleRate)
{
    // Common rates end up between 4000 and 6000 Hz after decimation: 44100 / 8 is about 5512, and
    // 48000 / 8, 96000 / 16 and 192000 / 32 are all 6000.
    if (sampleRate <= 8000.0f)
        return 2;
    if (sampleRate <= 22050.0f)
        return 4;
    if (sampleRate <= 48000.0f)
        return 8;
    if (sampleRate <= 96000.0f)
        return 16;
    return 32;
}

// Caches the power function's result per note, since the settings are read anew for every search.
// The keys are compared as bits, so even a NaN matches itself. Note 69 at a reference of 440 Hz
// and 48000 Hz gives 109.09, rounded to 109.
int BuiltinPitchDetector::Impl::notePeriod (float midiNote, NotePeriod& cache) noexcept
{
    const auto reference = settings->getReferenceFrequency();
    std::uint32_t noteBits, referenceBits;
    std::memcpy (&noteBits, &midiNote, sizeof (noteBits));
    std::memcpy (&referenceBits, &reference, sizeof (referenceBits));
    if (! cache.valid || cache.noteBits != noteBits || cache.referenceBits != referenceBits)
    {
        const auto frequency = reference * std::pow (2.0f, (midiNote - 69.0f) / 12.0f);
        cache = { noteBits, referenceBits, IntegerConversion::roundSaturating (sampleRate / frequency), true };
    }
    return cache.period;
}

// The highest note has the shortest period. Only the lower bound is applied here, so the result
// can exceed getLongestSearchPeriod; findCandidates then finds nothing.
int BuiltinPitchDetector::getShortestSearchPeriod() const
{
    auto& d = *impl;
    return std::max (d.minimumPeriod, d.notePeriod (d.settings->getHighestNote(), d.highestNotePeriod));
}

int BuiltinPitchDetector::getLongestSearchPeriod() const
{
    auto& d = *impl;
    return std::min (d.maximumPeriod, d.notePeriod (d.settings->getLowestNote(), d.lowestNotePeriod));
}

// Compares the last lag samples up to the analysis point with the lag samples before them, at the
// full rate. Energy minus twice the correlation is the sum of squared differences, so an exact
// repeat gives about 0.
PeriodCandidate BuiltinPitchDetector::measureLag (int lag) const
{
    const auto& d = *impl;
    const auto* x = d.analysisPoint();
    std::uint32_t correlation = 0;
    int k = 0;
#if ZEL_DETECTOR_SSE
    // Four products at a time, truncated and summed in wrapping 32-bit lanes exactly as
    // the scalar loop does (integer sums do not depend on their order).
    const auto scale = _mm_set1_ps (d.energyScaleFloat);
    auto sums = _mm_setzero_si128();
    for (; k + 4 <= lag; k += 4)
    {
        const auto a = _mm_loadu_ps (x - k - 3);
        const auto b = _mm_loadu_ps (x - k - lag - 3);
        // The multiplication order and the truncation must keep matching scaledProduct, or the
        // vector and scalar paths would give different sums.
        sums = _mm_add_epi32 (sums, _mm_cvttps_epi32 (_mm_mul_ps (_mm_mul_ps (a, b), scale)));
    }
    alignas (16) std::uint32_t lanes[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (lanes), sums);
    correlation = lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
    // Takes the rest that does not fill four lanes: for a lag of 109, the loop above does 108
    // products and this one does 1.
    for (; k < lag; ++k)
        correlation += (std::uint32_t) d.scaledProduct (x[-k], x[-k - lag]);

    const auto energy = d.energyOver (2 * lag);
    // The scale leaves room for this. At F = 8 it is 466033, so 1536 products reach at most
    // 715826688, and three times that still fits a signed 32-bit value.
    const auto difference = (std::uint32_t) energy - 2u * correlation;
    return { energy, IntegerConversion::asSigned (correlation), IntegerConversion::asSigned (difference), lag };
}

//==============================================================================
ZEL_DETECTOR_OUT_OF_LINE bool BuiltinPitchDetector::processDecimatedSample (float sample)
{
    auto& d = *impl;
    // Every sample is written twice, half the ring apart, so the lags read backwards
    // from the analysis point without wrapping.
    const auto ringSize = (size_t) d.decimatedMask + 1;
    const auto position = (size_t) (d.decimatedWritten & d.decimatedMask);
    d.decimatedHistory[position] = sample;
    d.decimatedHistory[position + ringSize] = sample;
    // Until the latency has been filled this wraps below zero, but the mask still finds the right
    // slot, which holds the zero left by clear.
    const auto analysed = d.decimatedWritten - (std::uint64_t) (d.latency / d.decimationFactor);
    ++d.decimatedWritten;

    const auto* x = d.decimatedHistory.data() + (size_t) (analysed & d.decimatedMask) + ringSize;
    // Runs during tracking as well, so the sums are up to date when the next search begins.
    d.kernels->followCoarseLags (x, d.energyScaleFloat, d.coarseEnergy.data(), d.coarseCorrelation.data());

    if (d.tracking)
        return false;

    // Cleared before the search because matchHeldPeriod only ever sets it, and startTracking reads
    // it afterwards.
    d.matched = false;
    const auto shortestPeriod = getShortestSearchPeriod();
    const auto longestPeriod = getLongestSearchPeriod();
    const auto period = findCandidates (shortestPeriod, longestPeriod);
    // Checked again because matchHeldPeriod may double or halve a candidate and so leave the
    // range.
    if (! period || *period < shortestPeriod || *period > longestPeriod)
        return false;

    startTracking (*period);
    return true;
}

std::optional<int> BuiltinPitchDetector::findCandidates (int shortestPeriod, int longestPeriod)
{
    auto& d = *impl;
    const auto F = d.decimationFactor;
    const auto shortest = shortestPeriod / F;
    const auto longest = longestPeriod / F;
    if (shortest < Impl::smallestCoarseLag || longest > Impl::largestCoarseLag || shortest > longest)
        return std::nullopt;

    const auto threshold = d.settings->getPeriodicityThreshold();
    const auto silence = (float) IntegerConversion::truncateSaturating (d.energyScaleFloat
                                                                         * d.settings->getSilenceThreshold());
    const auto differenceAt = [&d] (int lag)
    {
        const auto index = (size_t) (lag - Impl::smallestCoarseLag);
        return IntegerConversion::asSigned (d.coarseEnergy[index] - 2u * d.coarseCorrelation[index]);
    };

    d.candidates.clear();
    // Both end lags are left out because a local minimum needs a neighbour on each side.
    for (int lag = shortest + 1; lag < longest; ++lag)
    {
        const auto here = differenceAt (lag);
        const auto index = (size_t) (lag - Impl::smallestCoarseLag);
        const auto energy = IntegerConversion::asSigned (d.coarseEnergy[index]);
        // A candidate is a strict local minimum whose difference is at most threshold times its
        // energy, written as a product to avoid dividing by the energy. Energy per lag makes short
        // and long lags comparable with the silence level.
        if (here < differenceAt (lag - 1) && here < differenceAt (lag + 1) && threshold * (float) energy >= (float) here
            && (float) energy / (float) lag >= silence)
        {
            // Back in input samples, so a multiple of F: at F = 8 a period of 109 can only appear
            // as a neighbour such as 104 or 112.
            d.candidates.push_back (
                { energy, IntegerConversion::asSigned (d.coarseCorrelation[index]), here, lag * F });
        }
    }

    if (d.candidates.empty())
        return std::nullopt;
    return selectPeriod (d.candidates);
}

// Continuity with the known period wins. Otherwise the two shortest lags are measured at the full
// rate, and the longer must have the strictly smaller difference although it sums more samples,
// which favours the period over its multiples.
std::optional<int> BuiltinPitchDetector::selectPeriod (const std::vector<PeriodCandidate>& candidates)
{
    if (candidates.empty())
        return std::nullopt;
    if (const auto held = matchHeldPeriod (candidates))
        return held;
    if (candidates.size() == 1)
        return candidates.front().lag;

    const auto first = measureLag (candidates[0].lag);
    const auto second = measureLag (candidates[1].lag);
    return second.difference < first.difference ? candidates[1].lag : candidates[0].lag;
}

void BuiltinPitchDetector::onInputSample() {}

// Looks for the candidate closest to the current period, or to a held one that is still fresh.
// Failing that, it accepts the first candidate an octave away and converts it back to the
// reference's octave.
std::optional<int> BuiltinPitchDetector::matchHeldPeriod (const std::vector<PeriodCandidate>& candidates)
{
    auto& d = *impl;
    std::optional<int> reference;
    if (d.currentPeriod)
        reference = d.currentPeriod;
    else if (d.heldIsFresh())
        reference = d.heldPeriod;
    if (! reference)
        return std::nullopt;

    const auto ref = *reference;
    const auto W = d.trackingRadius;
    const PeriodCandidate* nearest = nullptr;
    for (const auto& candidate : candidates)
    {
        const auto distance = std::abs (candidate.lag - ref);
        if (distance <= W && (nearest == nullptr || distance < std::abs (nearest->lag - ref)))
            nearest = &candidate;
    }

    std::optional<int> answer;
    if (nearest != nullptr)
    {
        answer = nearest->lag;
    }
    else
    {
        for (const auto& candidate : candidates)
        {
            // Twice the tolerance, since halving also halves the error. With a reference of 109
            // and W = 16, a candidate of 216 is 2 away from 218 and gives 108.
            if (std::abs (candidate.lag - 2 * ref) <= 2 * W)
            {
                answer = (candidate.lag + 1) / 2;
                break;
            }
            // The opposite octave: with the same reference, a candidate of 56 doubles to 112,
            // which is 3 away.
            if (std::abs (2 * candidate.lag - ref) <= W)
            {
                answer = 2 * candidate.lag;
                break;
            }
        }
    }

    if (answer)
        d.matched = true;
    return answer;
}

void BuiltinPitchDetector::startTracking (int period)
{
    auto& d = *impl;
    d.tracking = true;
    d.trackedPeriod = period;
    refillTrackingWindow();
    // A period that continues a known one needs 10 ms of agreement before it is reported, a new
    // one 30 ms: 480 against 1440 samples at 48000 Hz.
    d.requiredCount = d.matched ? d.baseCount : 3 * d.baseCount;
    d.doubleConfirmations = d.divisorConfirmations = 0;
}

// Runs once per input sample, so its counters measure time in samples. Losing the current period
// restarts them but leaves the held period, which matchHeldPeriod can still use while it is fresh.
std::optional<int> BuiltinPitchDetector::gateOutput()
{
    auto& d = *impl;
    if (! d.currentPeriod)
    {
        d.stableRun = 0;
        d.samePeriodCount = 0;
        d.previousPeriod.reset();
        return std::nullopt;
    }

    const auto current = *d.currentPeriod;
    d.stableRun = IntegerConversion::incrementSaturating (d.stableRun);

    // The run that makes a period the held one is the longer when it differs from a fresh
    // held period (never shorter than the other), so the test is needed only past the
    // shorter run, and not at all once the period is the held one.
    if (d.stableRun >= d.shortHoldRun)
    {
        if (d.heldPeriod == current)
        {
            // Renewed on every sample, so the held period's age counts from the last sample that
            // confirmed it.
            d.heldAt = d.written;
        }
        else
        {
            const auto differsFromFreshHeld = d.heldIsFresh()
                                              && std::abs (*d.heldPeriod - current) > d.trackingRadius;
            if (! differsFromFreshHeld || d.stableRun >= d.longHoldRun)
            {
                d.heldPeriod = current;
                d.heldAt = d.written;
            }
        }
    }

    // Equal periods (the common case while a note holds) are within a semitone.
    if (d.previousPeriod == current)
    {
        d.samePeriodCount = IntegerConversion::incrementSaturating (d.samePeriodCount);
    }
    else
    {
        // Compares with the previous sample's period, not with the start of the run, so a slow
        // glide keeps counting while a jump starts over at 1. From 109 the limit is 115.48: 115
        // continues the run, 116 restarts it.
        const auto samePeriod = d.previousPeriod
                                && (float) std::max (current, *d.previousPeriod)
                                       <= (float) std::min (current, *d.previousPeriod) * 1.0594631f;
        d.samePeriodCount = samePeriod ? IntegerConversion::incrementSaturating (d.samePeriodCount) : 1;
        d.previousPeriod = current;
    }
    return d.samePeriodCount >= d.requiredCount ? d.currentPeriod : std::nullopt;
}
} // namespace ZELaudio
