#include "dsp/fx/harmony/DelayLinePitchShifter.h"

#include "pitch/IntegerConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.28318530717958647692f;

// In [0, 1): a tiny negative value would round up to 1 in float.
float fractionalPart (float value) noexcept
{
    const auto fraction = value - std::floor (value);
    return fraction < 1.0f ? fraction : 0.0f;
}
} // namespace

DelayLinePitchShifter::DelayLinePitchShifter() { resize (1); }

void DelayLinePitchShifter::prepare (double sampleRate)
{
    const auto cycle = sampleRate > 0.0 && sampleRate < 1.0e7 ? (int) std::floor (0.03 * sampleRate) : 0;
    resize (std::max (cycle & ~1, 8));
}

void DelayLinePitchShifter::resize (int newCycleLength)
{
    cycleLength = newCycleLength;
    // The smallest power of two above cycleLength + 3.
    const auto size = (int) ZELaudio::IntegerConversion::powerOfTwoAtLeast (cycleLength + 4);
    buffer.assign ((size_t) size, 0.0f);
    indexMask = size - 1;
    largestSnapStep = 0.02f / (float) cycleLength;
    // The shortcut at rest holds when the taps' weights there are exactly 1 and 0.
    restIsExact = cycleLength % 2 == 0 && 0.5f - 0.5f * std::cos (twoPi * 0.5f) == 1.0f
                  && 0.5f - 0.5f * std::cos (twoPi * 0.0f) == 0.0f;
    reset();
}

void DelayLinePitchShifter::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    phase = 0.5f;
    snap = true;
    resting = restIsExact;
}

void DelayLinePitchShifter::setCents (float cents) noexcept
{
    snap = ! (std::abs (cents) >= 0.01f); // NaN snaps too
    if (! snap)
        increment = (1.0f - std::pow (2.0f, cents / 1200.0f)) / (float) cycleLength;
    resting = snap && restIsExact && (phase == 0.0f || phase == 0.5f);
}

float DelayLinePitchShifter::readTap (float tapPhase) const noexcept
{
    const auto position = (float) writeIndex - (float) cycleLength * tapPhase;
    const auto floorPosition = std::floor (position);
    const auto fraction = position - floorPosition;
    const auto index = (int) floorPosition;
    const auto older = buffer[(size_t) (index & indexMask)];
    const auto newer = buffer[(size_t) ((index + 1) & indexMask)];
    const auto value = older + (newer - older) * fraction;
    return value * (0.5f - 0.5f * std::cos (twoPi * tapPhase));
}

float DelayLinePitchShifter::processSample (float input) noexcept
{
    buffer[(size_t) writeIndex] = input;

    // At rest (phase 0 or 0.5) one tap reads L / 2 back at full weight and the other the
    // newest sample at weight 0: the input delayed by L / 2, without the taps' arithmetic.
    const auto delayedAtRest = [this]
    {
        const auto output = buffer[(size_t) ((writeIndex - cycleLength / 2) & indexMask)];
        writeIndex = (writeIndex + 1) & indexMask;
        return output;
    };
    // The snap step leaves a phase at rest exactly where it is.
    if (resting)
        return delayedAtRest();

    if (snap)
    {
        const auto target = std::round (2.0f * phase) / 2.0f;
        phase += std::clamp (target - phase, -largestSnapStep, largestSnapStep);
    }
    else
    {
        phase += increment;
    }
    phase = fractionalPart (phase);
    resting = snap && restIsExact && (phase == 0.0f || phase == 0.5f);
    if (resting)
        return delayedAtRest();

    const auto output = readTap (phase) + readTap (fractionalPart (phase + 0.5f));
    writeIndex = (writeIndex + 1) & indexMask;
    return output;
}
