#include "pitch/tune/VibratoTracker.h"

#include "pitch/IntegerConversion.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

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

float VibratoTracker::Ring::push (float value)
{
    if (fill < length)
    {
        // Filling: slots from 0 up, nothing leaves, and index stays 0 until the ring is full.
        values[(size_t) fill] = value;
        sum += (double) value;
        return (float) (sum / ++fill);
    }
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
    // The slots are written again before they are read (see push).
    index = 0;
    fill = 0;
    sum = 0.0;
}

void VibratoTracker::Ring::copyFrom (const Ring& other)
{
    jassert (other.length == length && other.values.size() == values.size());
    std::copy (other.values.begin(), other.values.end(), values.begin());
    index = other.index;
    fill = other.fill;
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
    delayFill = other.delayFill;
    primedPitch = other.primedPitch;
    primed = other.primed;
    unvoicedCount = other.unvoicedCount;
    jumpCount = other.jumpCount;
    fastPitch = other.fastPitch;
    lastSign = other.lastSign;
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

void VibratoTracker::clearOscillation()
{
    lastSign = 0;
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

    const auto sign = deviation > signThreshold ? 1 : (deviation < -signThreshold ? -1 : 0);
    if (sign != 0 && sign != lastSign)
    {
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
        lastSign = sign;
        samplesSinceSign = 0;
        peakDeviation = 0.0f;
    }
    else if (samplesSinceSign > maximumHalfPeriod && (samplesSinceSign - maximumHalfPeriod) % maximumHalfPeriod == 1)
    {
        oscillationCount = std::max (oscillationCount - 1, 0);
        updateDetection();
    }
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
        delayFill = 0;
        delayIndex = 0;
        fastPitch = x;
        jumpCount = 0;
        clearOscillation();
        vibratoDetected = false;
        primed = true;
    }

    const auto centre = windowB.push (windowA.push (x));

    // Filling as the rings do: slots from 0 up, delayIndex 0 until the delay is full.
    float delayed;
    if (delayFill < delayLength)
    {
        delayed = primedPitch;
        delayC[(size_t) delayFill++] = x;
    }
    else
    {
        auto& delaySlot = delayC[(size_t) delayIndex];
        delayed = delaySlot;
        delaySlot = x;
        delayIndex = delayIndex + 1 == delayLength ? 0 : delayIndex + 1;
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
