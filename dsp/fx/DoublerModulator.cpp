/*
 * Produces one gain per call by running linear ramps of random length and random target back to
 * back, drawing a new ramp once the last one has arrived.
 */
#include "dsp/fx/DoublerModulator.h"

DoublerModulator::DoublerModulator()
{
    reset();
}

void DoublerModulator::prepare (double newSampleRate)
{
    random.setSeed (juce::Random::getSystemRandom().nextInt64());
    sampleRate = newSampleRate;
    reset();
}

void DoublerModulator::reset() noexcept
{
    gain.reset (1);
    gain.setCurrentAndTargetValue (1.0f);
}

float DoublerModulator::nextGain() noexcept
{
    if (! gain.isSmoothing())
    {
        const auto r1 = random.nextFloat();
        const auto r2 = random.nextFloat();
        // With r1 at 0.5 a leg lasts 2.75 s, or 132000 steps at 48000 Hz; with r2 at 0.75 and an
        // amount of 1 dB it heads for +0.5 dB.
        const auto periodSeconds =
            (double) shortestPeriodSeconds + (double) r1 * (double) (longestPeriodSeconds - shortestPeriodSeconds);
        const auto steps = juce::jmax (1, (int) (periodSeconds * sampleRate));
        const auto targetDb = (2.0f * r2 - 1.0f) * amountDb;

        // Not smoothing, so the current value equals the target and stays where it is.
        gain.reset (steps);
        gain.setTargetValue (juce::Decibels::decibelsToGain (targetDb));
    }
    return gain.getNextValue();
}
