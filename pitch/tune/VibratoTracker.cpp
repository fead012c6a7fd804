#include "pitch/tune/VibratoTracker.h"

#include "pitch/IntegerConversion.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZELaudio
{
namespace
{
int samplesFor (float sampleRate, float seconds) { return std::max (1, (int) std::lround (sampleRate * seconds)); }

float onePole (float sampleRate, float seconds) { return 1.0f - std::exp (-1.0f / (sampleRate * seconds)); }

constexpr float signThreshold = 0.06f;
constexpr float largestDeviation = 3.0f;
constexpr float smallestHalfCycleDepth = 0.1f;
constexpr int countForDetection = 3;
constexpr int largestCount = 6;
} // namespace

inline float VibratoTracker::Ring::pushFilling (float value, int slot, double count)
{
    // Filling: slots from 0 up, nothing leaves, and index stays 0 until the ring is full.
    values[(size_t) slot] = value;
    sum += (double) value;
    return (float) (sum / count);
}

inline float VibratoTracker::Ring::pushFull (float value)
{
    auto& slot = values[(size_t) index];
    const auto leaving = slot;
    slot = value;
    index = index + 1 == length ? 0 : index + 1;
    sum += (double) value - leaving;
    return (float) (sum * inverseSize);
}

void VibratoTracker::Ring::resize (int size)
{
    values.assign ((size_t) size, 0.0f);
    length = size;
    inverseSize = 1.0 / size;
}

void VibratoTracker::Ring::clear()
{
    // The slots are written again before they are read (see pushFilling).
    index = 0;
    sum = 0.0;
}

void VibratoTracker::Ring::copyFrom (const Ring& other)
{
    jassert (other.length == length && other.values.size() == values.size());
    std::copy (other.values.begin(), other.values.end(), values.begin());
    index = other.index;
    sum = other.sum;
}

VibratoTracker::VibratoTracker (float sampleRate)
    : gapLimit (samplesFor (sampleRate, 0.06f)), minimumHalfPeriod (samplesFor (sampleRate, 0.05f)),
      maximumHalfPeriod (samplesFor (sampleRate, 0.22f)), jumpLimit (samplesFor (sampleRate, 0.03f)),
      fastCoefficient (onePole (sampleRate, 0.015f)), gateAttack (onePole (sampleRate, 0.025f)),
      gateRelease (onePole (sampleRate, 0.08f))
{
    windowA.resize (samplesFor (sampleRate, 0.16f));
    windowB.resize (samplesFor (sampleRate, 0.22f));
    delayLength = std::max (1, ((int) windowA.values.size() + (int) windowB.values.size()) / 2);
    delayC.assign ((size_t) delayLength, 0.0f);
    longestLength = std::max ({ windowA.length, windowB.length, delayLength });
}

void VibratoTracker::restart()
{
    primed = false;
    unvoicedCount = 0;
    clearOscillation();
    vibratoDetected = false;
}

void VibratoTracker::copyStateFrom (const VibratoTracker& other)
{
    jassert (other.delayLength == delayLength && other.delayC.size() == delayC.size());
    jassert (other.gapLimit == gapLimit && other.minimumHalfPeriod == minimumHalfPeriod
             && other.maximumHalfPeriod == maximumHalfPeriod && other.jumpLimit == jumpLimit);
    jassert (other.fastCoefficient == fastCoefficient && other.gateAttack == gateAttack
             && other.gateRelease == gateRelease);
    windowA.copyFrom (other.windowA);
    windowB.copyFrom (other.windowB);
    std::copy (other.delayC.begin(), other.delayC.end(), delayC.begin());
    delayIndex = other.delayIndex;
    pushed = other.pushed;
    primedPitch = other.primedPitch;
    primed = other.primed;
    unvoicedCount = other.unvoicedCount;
    jumpCount = other.jumpCount;
    fastPitch = other.fastPitch;
    setLastSign (other.lastSign);
    samplesSinceSign = other.samplesSinceSign;
    oscillationCount = other.oscillationCount;
    peakDeviation = other.peakDeviation;
    setDepth (other.depth);
    gate = other.gate;
    vibratoDetected = other.vibratoDetected;
}

void VibratoTracker::setDepth (float newDepth)
{
    depth = newDepth;
    jumpThreshold = std::max (newDepth * 1.6f, 0.9f);
    vibratoLimit = newDepth * 1.5f;
}

void VibratoTracker::setLastSign (int sign)
{
    lastSign = sign;
    constexpr auto never = std::numeric_limits<float>::infinity();
    flipAbove = sign > 0 ? never : signThreshold;
    flipBelow = sign < 0 ? -never : -signThreshold;
}

void VibratoTracker::clearOscillation()
{
    setLastSign (0);
    samplesSinceSign = 0;
    oscillationCount = 0;
    peakDeviation = 0.0f;
    setDepth (0.0f);
    gate = 0.0f;
}

// Keeps vibrato detected in line with the oscillation count; run where the count changes
// (every other writer of the count also sets vibrato detected to match).
inline void VibratoTracker::updateDetection()
{
    if (oscillationCount >= countForDetection)
        vibratoDetected = true;
    else if (oscillationCount == 0)
        vibratoDetected = false;
}

// Inline: called once per voiced sample, from process only.
inline void VibratoTracker::countOscillation (float deviation)
{
    samplesSinceSign = IntegerConversion::incrementSaturating (samplesSinceSign);
    peakDeviation = std::max (peakDeviation, std::abs (deviation));

    // A sign other than none and the last: beyond the threshold on the side not last seen.
    if (deviation > flipAbove || deviation < flipBelow)
    {
        const auto sign = deviation > flipAbove ? 1 : -1;
        if (lastSign != 0)
        {
            // Too soon after the last crossing: noise, not a half cycle.
            if (samplesSinceSign < minimumHalfPeriod)
                return;

            const auto valid = samplesSinceSign <= maximumHalfPeriod && peakDeviation >= smallestHalfCycleDepth &&
                               peakDeviation <= largestDeviation;
            if (valid)
            {
                oscillationCount = std::min (oscillationCount + 1, largestCount);
                setDepth (depth == 0.0f ? peakDeviation : depth + (peakDeviation - depth) * 0.5f);
            }
            else
            {
                oscillationCount = std::max (oscillationCount - 1, 0);
            }
            updateDetection();
        }
        setLastSign (sign);
        samplesSinceSign = 0;
        peakDeviation = 0.0f;
    }
    else if (samplesSinceSign > maximumHalfPeriod && (samplesSinceSign - maximumHalfPeriod) % maximumHalfPeriod == 1)
    {
        oscillationCount = std::max (oscillationCount - 1, 0);
        updateDetection();
    }
}

inline float VibratoTracker::pushDelayFull (float x)
{
    auto& slot = delayC[(size_t) delayIndex];
    const auto delayed = slot;
    slot = x;
    delayIndex = delayIndex + 1 == delayLength ? 0 : delayIndex + 1;
    return delayed;
}

bool VibratoTracker::process (const std::optional<float>& pitch, Split& split)
{
    if (! pitch)
    {
        if (++unvoicedCount > gapLimit)
            restart();
        return false;
    }

    const auto x = *pitch;
    unvoicedCount = 0;
    if (! primed)
    {
        windowA.clear();
        windowB.clear();
        // The delay holds x until its slots are written again.
        primedPitch = x;
        pushed = 0;
        delayIndex = 0;
        fastPitch = x;
        jumpCount = 0;
        clearOscillation();
        vibratoDetected = false;
        primed = true;
    }

    float centre, delayed;
    if (pushed >= longestLength)
    {
        centre = windowB.pushFull (windowA.pushFull (x));
        delayed = pushDelayFull (x);
    }
    else
    {
        // The average over the pushes so far while a ring fills; the delay gives the primed
        // pitch until its slots are written again.
        const auto count = (double) (pushed + 1);
        const auto a = pushed < windowA.length ? windowA.pushFilling (x, pushed, count) : windowA.pushFull (x);
        centre = pushed < windowB.length ? windowB.pushFilling (a, pushed, count) : windowB.pushFull (a);
        if (pushed < delayLength)
        {
            delayed = primedPitch;
            delayC[(size_t) pushed] = x;
        }
        else
        {
            delayed = pushDelayFull (x);
        }
        ++pushed;
    }

    countOscillation (delayed - centre);

    // A held step away from the centre is a new note, not vibrato: start again from it.
    fastPitch += (x - fastPitch) * fastCoefficient;
    if (std::abs (fastPitch - centre) > jumpThreshold)
    {
        if (++jumpCount > jumpLimit)
        {
            primed = false;
            split = { x, 0.0f };
            return true;
        }
    }
    else
    {
        jumpCount = 0;
    }

    const auto deviation = x - centre;
    const auto farOff = std::abs (deviation) > largestDeviation;
    if (farOff)
    {
        oscillationCount = 0;
        vibratoDetected = false;
    }

    if (vibratoDetected)
        gate += (1.0f - gate) * gateAttack;
    else
        gate += (0.0f - gate) * (farOff ? gateAttack : gateRelease);

    const auto vibrato = std::clamp (gate * deviation, -vibratoLimit, vibratoLimit);
    split = { x - vibrato, vibrato };
    return true;
}

} // namespace ZELaudio
