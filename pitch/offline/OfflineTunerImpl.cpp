/*
 * Fixes the sizes of the rings, grain buffers and records once, then restarts or retunes the state
 * built on them. The full reset, which includes the mark reset, runs from the inline input write
 * when sound follows a long enough rest, before that sample is stored. Changing twins copies the
 * old twin's mark state or empties this one's. A changed shift sets the ratio first, then the tap
 * step derived from it, then the filter sections.
 */
#include "pitch/offline/OfflineTunerImpl.h"

#include "pitch/IntegerConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Construction, reset and the shifted path's anti-alias filter design (the per-sample
// writes and the output delay are inline in the header).
namespace ZELaudio
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr std::int64_t largestRing = 33554432;

int samplesIn (double seconds, float sampleRate)
{
    return IntegerConversion::truncateSaturating ((float) std::floor (seconds * (double) sampleRate));
}

// For a smoother y += a (x - y), the a that shrinks the distance to a steady input to 1/e after
// the given seconds; 0.1 s at 48000 Hz gives about 1/4800.
float onePole (double seconds, float sampleRate)
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * (double) sampleRate)));
}

std::int64_t checkedCapacity (std::int64_t capacity)
{
    if (capacity < 1 || capacity > largestRing)
        throw std::invalid_argument ("invalid offline history capacity");
    return capacity;
}

// Records between a pair's creation and its use, with room for grain periods that
// outlast the marks.
int recordCapacityFor (int maxPeriod, int longestPeriod)
{
    // Periods of 800 and 1000 need 2864 records and get 4096; the power of two is what lets
    // recordMask wrap an index.
    const auto needed = (std::int64_t) maxPeriod + 2 * (std::int64_t) longestPeriod + 64;
    return (int) IntegerConversion::powerOfTwoAtLeast (needed);
}
} // namespace

int OfflineTuner::Impl::roundResynthesisPeriod (float period)
{
    // 1.5 is the least value that rounds to 2. NaN would pass both comparisons, so the finite test
    // has to catch it.
    if (! std::isfinite (period) || period < 1.5f || period > 10000000.0f)
        throw std::invalid_argument ("offline resynthesis period must round to at least two samples");
    return (int) std::round (period);
}

// Members initialise in the header's declaration order, so longestPeriod must stay declared before
// voicedRadius and shiftedDelay, and voicedRadius before voicedSpan. At 44100 Hz with lowest note
// 33 and reference 440, the lowest pitch is 55 Hz, longestPeriod 802, voicedRadius min (401, 132)
// = 132 and voicedSpan 265.
OfflineTuner::Impl::Impl (float rate, int maximumPeriod, int latency, float lowestNote, float referenceHz)
    : sampleRate (rate),
      reference (referenceHz),
      maxPeriod (maximumPeriod),
      detectorLatency (latency),
      markLag (3 * maximumPeriod),
      synthesisLag (4 * maximumPeriod),
      longestPeriod (roundResynthesisPeriod (rate / (std::pow (2.0f, (lowestNote - 69.0f) / 12.0f) * referenceHz))),
      tapCycle (std::max (samplesIn (0.02, rate), 16)),
      voicedRadius (std::max (std::min (longestPeriod / 2, samplesIn (0.003, rate)), 1)),
      gapDropSamples (samplesIn (0.1, rate)),
      bridgeSearch (std::min (3 * maximumPeriod - 1, samplesIn (0.02, rate))),
      c100 (onePole (0.1, rate)),
      c20 (onePole (0.02, rate)),
      c15 (onePole (0.015, rate)),
      voicedSpan ((float) (2 * voicedRadius + 1)),
      shiftedDelay (longestPeriod + synthesisLag + detectorLatency),
      grainShaper (2 * std::max (maximumPeriod, 100) + 8)
{
    const auto M = (std::int64_t) maximumPeriod;
    const auto shortWindow = (std::int64_t) std::floor (0.03 * (double) rate);
    const auto historySize = checkedCapacity (8 * M + shortWindow + longestPeriod + latency);
    const auto outputSize = checkedCapacity (2 * (std::int64_t) longestPeriod);
    const auto mapSize = checkedCapacity (3 * M);
    const auto delaySize = checkedCapacity ((std::int64_t) std::floor (0.1 * (double) rate) + 2);
    const auto voicedSize = checkedCapacity (2 * (std::int64_t) longestPeriod + 4 * shortWindow + 4);

    inputHistory.allocate (historySize);
    analysisHistory.allocate (historySize);
    filteredHistory.allocate (historySize);
    soundingTotals.allocate (historySize);
    // Room for a whole grain (two periods) beyond the longest resynthesis period.
    outputRing.allocate (outputSize + 2 * M + 8);
    periodMap.allocate (mapSize);
    delayRing.allocate (delaySize);
    voicedTotals.allocate (voicedSize);

    records.resize ((size_t) recordCapacityFor (maximumPeriod, longestPeriod));
    recordMask = records.size() - 1;

    // Grains sampled between marks span a few samples more than two periods.
    const auto grainCapacity = (size_t) (2 * std::max (maximumPeriod, 100) + 8);
    grainInput.assign (grainCapacity, 0.0f);
    grainOutput.assign (grainCapacity, 0.0f);
    savedTail.assign (grainCapacity, 0.0f);
    refineWindow.assign ((size_t) (2 * maximumPeriod + 2), 0.0f);

    // The first term is widened so the sum cannot wrap before it is limited to what an int holds.
    restLength = (int) std::min<std::int64_t> ((std::int64_t) inputHistory.size() + outputRing.size() + delayRing.size()
                                                   + voicedTotals.size(),
                                               std::numeric_limits<int>::max() - 1);
    silentRun = restLength; // a new resynthesis counts as rested

    for (size_t k = 0; k < sineTable.size(); ++k)
        sineTable[k] = (float) std::sin ((double) k * pi / 1024.0);
}

void OfflineTuner::Impl::clear() noexcept
{
    inputHistory.clear();
    analysisHistory.clear();
    filteredHistory.clear();
    outputRing.clear();
    delayRing.clear();
    voicedTotals.clear();
    soundingTotals.clear();
    soundingTotal = 0;
    tapsHeld = false;

    // writeInput increments before it stores, so the first sample gets index 0.
    now = -1;
    outputCounter = delayCounter = 0;
    voicedWritten = 0;
    voicedTotal = 0;

    clearMarkState();
    recordHead = 0;
    recordCount = 0;
    activeValid = pairShifting = false;
    savedTailLength = 0;
    savedTailStart = 0;
    grainCountdown = 0.0;
    grainCount = 0;
    previousGrainBuilt = false;

    phase = 0.0f;
    shiftRatio = 1.0f;
    updateShiftSteps();
    // Differs from a non-negative amount, so the next updateShiftPath redesigns even if the shift
    // is the same as before the reset.
    cachedAntiAlias = -1.0f;
    filterOn = false;
    for (auto& section : sections)
        section.makeIdentity();

    voicedPower = shiftedPower = 0.0f;
    targetGain = smoothedGain = 1.0f;
    silentRun = restLength;
}

void OfflineTuner::Impl::clearMarkState() noexcept
{
    periodMap.clear();
    track = {};
    marksStale = false;
    recordMadeAt = -1;
}

void OfflineTuner::Impl::copyMarkStateFrom (const Impl& other) noexcept
{
    if (other.periodMap.size() != periodMap.size() || other.markLag != markLag)
    {
        clearMarkState();
        return;
    }
    periodMap.copyFrom (other.periodMap);
    track = other.track;
    marksStale = false;
    recordMadeAt = -1;
}

void OfflineTuner::Impl::setMarkTwin (const Impl* twin) noexcept
{
    // Only stale marks need settling; current ones are kept when the twin changes. The old twin is
    // read here, so it must still exist. If now is 5000 and its marks were last updated at 4999,
    // they do not match this sample and the state is cleared.
    if (twin != markTwin && marksStale)
    {
        // The marks were the twin's up to the last sample: its state is this one's own.
        if (markTwin != nullptr && markTwin->now == now && markTwin->track.marksAt == now && ! markTwin->marksStale)
            copyMarkStateFrom (*markTwin);
        else
            clearMarkState();
    }
    markTwin = twin;
}

void OfflineTuner::Impl::redesignShiftPath (float shift, float antiAliasAmount) noexcept
{
    cachedShift = shift;
    cachedAntiAlias = antiAliasAmount;
    // Semitones scaled by the amount: a shift of 12 gives 2 at amount 1 and about 1.414 at amount
    // 0.5.
    shiftRatio = std::pow (2.0f, antiAliasAmount * shift / 12.0f);
    updateShiftSteps();
    filterOn = shiftRatio > 1.0001f;
    if (filterOn)
    {
        // Fourth-order Butterworth low-pass below the shifted copy's new Nyquist.
        const auto cutoff = std::min (0.45f * sampleRate, 0.45f * sampleRate / shiftRatio);
        const auto w = 2.0f * (float) pi * cutoff / sampleRate;
        // The divisors are twice the Q of the two pole pairs, 0.5412 and 1.3066; the product of
        // the two Qs, 0.7071, puts the cascade 3 dB down at the cutoff.
        sections[0].design (w, 1.0824f);
        sections[1].design (w, 2.6132f);
    }
}

void OfflineTuner::Impl::updateShiftSteps() noexcept
{
    unityShift = std::abs (shiftRatio - 1.0f) < 0.0001f;
    // At ratio 2 with a tapCycle of 960 this is 1/960, one full cycle in 960 samples; below ratio
    // 1 it is negative.
    phaseStep = (shiftRatio - 1.0f) / (float) tapCycle;
}

//==============================================================================
void OfflineTuner::Impl::LowPassSection::design (float w, float alphaDivisor) noexcept
{
    const auto cosine = std::cos (w);
    const auto alpha = std::sin (w) / alphaDivisor;
    const auto a0 = 1.0f + alpha;
    // With a0 divided out, b0 + b1 + b2 equals 1 + a1 + a2, so a steady input passes at gain 1. s1
    // and s2 are left alone, so a redesign during sound keeps the filter's memory.
    b0 = b2 = (1.0f - cosine) / 2.0f / a0;
    b1 = (1.0f - cosine) / a0;
    a1 = -2.0f * cosine / a0;
    a2 = (1.0f - alpha) / a0;
}

void OfflineTuner::Impl::LowPassSection::makeIdentity() noexcept
{
    b0 = 1.0f;
    b1 = b2 = a1 = a2 = 0.0f;
    s1 = s2 = 0.0f;
}
} // namespace ZELaudio
