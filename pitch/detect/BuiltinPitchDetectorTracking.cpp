#include "pitch/detect/BuiltinPitchDetector.h"

#include "pitch/IntegerConversion.h"
#include "pitch/detect/BuiltinPitchDetectorImpl.h"

#include <algorithm>
#include <cstdlib>

// The full-rate tracker: window updates, the track step every 5 samples and the octave
// checks that may move the tracked period to its double or to a divisor.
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

void BuiltinPitchDetector::advanceTracking (bool startedNow)
{
    auto& d = *impl;
    if (! startedNow)
    {
        const auto P = d.trackedPeriod;
        const auto W = d.trackingRadius;
        const auto range = windowLags (P, W, d.minimumPeriod, d.maximumPeriod);
        const auto* x = d.analysisPoint();
        for (int lag = range.lo; lag <= range.hi; ++lag)
            d.trackingWindow[(size_t) (lag - P + W)] += (std::uint32_t) d.scaledProduct (x[-lag], x[0])
                                                        - (std::uint32_t) d.scaledProduct (x[-lag], x[-2 * lag]);
    }

    if (d.trackStepCounter == 5 || startedNow)
    {
        d.trackStepCounter = 0;
        d.currentPeriod = trackPeriod();
        if (! d.currentPeriod)
        {
            d.tracking = false;
        }
        else
        {
            ++d.trackStepCount; // wraps; the check interval is a power of two
            if (d.trackStepCount % d.octaveCheckSteps == 0 && ! checkDoublePeriod())
                checkPeriodDivisors();
        }
    }
    ++d.trackStepCounter;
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

    auto best = -1;
    auto bestDifference = 0.0f;
    for (int lag = range.lo; lag <= range.hi; ++lag)
    {
        const auto energy = d.energyOver (2 * lag);
        const auto correlation = d.trackingWindow[(size_t) (lag - P + W)];
        const auto difference = (float) IntegerConversion::asSigned ((std::uint32_t) energy - 2u * correlation);
        if (threshold * (float) energy >= difference && silence <= energy / lag
            && (best < 0 || difference < bestDifference))
        {
            best = lag;
            bestDifference = difference;
        }
    }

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

float BuiltinPitchDetector::differenceRatio (int lag) const
{
    const auto measured = measureLag (lag);
    if (measured.energy < 1)
        return 1.0f;
    return (float) measured.difference / (float) measured.energy;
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

float BuiltinPitchDetector::innerNormalizedDifference (int lag) const
{
    const auto& d = *impl;
    const auto span = 2 * d.trackedPeriod;
    const auto* oldest = d.analysisPoint() - (span - 1); // u = t - 2P + 1
    double difference = 0.0, energy = 0.0;
    for (int j = 0; j < span - lag; ++j)
    {
        const double a = oldest[j], b = oldest[j + lag];
        difference += (a - b) * (a - b);
        energy += a * a + b * b;
    }
    return energy > 0.0 ? (float) (difference / energy) : 1.0f;
}

int BuiltinPitchDetector::confirmationCountFor (int newPeriod, bool& makesHeld) const
{
    const auto& d = *impl;
    const auto W = d.trackingRadius;
    makesHeld = d.heldPeriod && d.heldAge <= d.holdAge && std::abs (d.trackedPeriod - *d.heldPeriod) <= W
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
        d.heldAge = 0;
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
    const auto ratioAtPeriod = differenceRatio (P);
    if (ratioAtPeriod >= 0.1f)
    {
        const auto [lag, ratio] = smallestOver (2 * P - 2, 2 * P + 2, [this] (int l) { return differenceRatio (l); });
        if (ratio <= 0.1f * ratioAtPeriod)
            candidate = lag;
    }
    if (! candidate)
    {
        const auto differenceAtPeriod = normalizedDifference (P);
        if (differenceAtPeriod >= 0.015f)
        {
            const auto [lag, difference] = smallestOver (2 * P - 1, 2 * P + 1,
                                                         [this] (int l) { return normalizedDifference (l); });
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
    const auto ratio = [this] (int lag) { return differenceRatio (lag); };

    std::optional<int> candidate;
    for (int k = 8; k >= 2 && ! candidate; --k)
    {
        const auto Q = (P + k / 2) / k;
        if (Q - 2 < shortestAllowed)
            continue;

        const auto [lag, smallest] = smallestOver (Q - 2, Q + 2, ratio);
        if (k == 2)
        {
            if (smallest <= 0.03f && smallest <= 1.25f * differenceRatio (P))
                candidate = lag;
        }
        else if (smallest <= 0.3f)
        {
            const auto [refined, difference] = smallestOver (lag - 1, lag + 1,
                                                             [this] (int l) { return innerNormalizedDifference (l); });
            if (difference <= 0.1f)
                candidate = refined;
        }
    }

    return confirmSwitch (candidate, d.divisorConfirmations, true);
}
} // namespace ZELaudio
