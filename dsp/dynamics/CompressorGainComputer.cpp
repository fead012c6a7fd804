#include "dsp/dynamics/CompressorGainComputer.h"

#include "dsp/dynamics/DecibelMath.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZEL_GAIN_COMPUTER_SSE2 1
#endif

void CompressorGainComputer::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    attackCoefficient = coefficientFor (sampleRate, attackTime);
    releaseCoefficient = coefficientFor (sampleRate, releaseTime);
}

float CompressorGainComputer::coefficientFor (double rate, float seconds) noexcept
{
    // A rate or time of 0 gives exp(-inf) = 0: an instant coefficient of 1.
    return (float) (1.0 - std::exp (-1.0 / (rate * (double) seconds)));
}

void CompressorGainComputer::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    slope = 1.0f / newRatio - 1.0f;
}

void CompressorGainComputer::setKnee (float kneeDb) noexcept
{
    knee = kneeDb;
    halfKnee = kneeDb * 0.5f;
}

void CompressorGainComputer::setAttackTime (float seconds) noexcept
{
    attackTime = seconds;
    attackCoefficient = coefficientFor (sampleRate, seconds);
}

void CompressorGainComputer::setReleaseTime (float seconds) noexcept
{
    releaseTime = seconds;
    releaseCoefficient = coefficientFor (sampleRate, seconds);
}

float CompressorGainComputer::kneeScale() const noexcept
{
    // slope x (o + halfKnee)^2 / (2 x knee), with the constant part taken out.
    return knee > 0.0f ? slope / (2.0f * knee) : 0.0f;
}

float CompressorGainComputer::staticReduction (float levelDb) const noexcept
{
    const auto overshoot = levelDb - threshold;
    float reduction = 0.0f;
    if (overshoot <= -halfKnee)
        reduction = 0.0f;
    else if (overshoot <= halfKnee)
        reduction = kneeScale() * (overshoot + halfKnee) * (overshoot + halfKnee);
    else
        reduction = slope * overshoot;
    return std::max (range, reduction);
}

void CompressorGainComputer::applyStaticCurve (float* levels, int numSamples) const noexcept
{
    int i = 0;

#if ZEL_GAIN_COMPUTER_SSE2
    const auto thresholdLanes = _mm_set1_ps (threshold);
    const auto halfKneeLanes = _mm_set1_ps (halfKnee);
    const auto minusHalfKnee = _mm_set1_ps (-halfKnee);
    const auto slopeLanes = _mm_set1_ps (slope);
    const auto kneeScaleLanes = _mm_set1_ps (kneeScale());
    const auto floorLanes = _mm_set1_ps (range);
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto overshoot = _mm_sub_ps (_mm_loadu_ps (levels + i), thresholdLanes);
        const auto intoKnee = _mm_add_ps (overshoot, halfKneeLanes);
        const auto inKnee = _mm_mul_ps (_mm_mul_ps (kneeScaleLanes, intoKnee), intoKnee);
        const auto above = _mm_mul_ps (slopeLanes, overshoot);
        const auto kneeMask = _mm_cmple_ps (overshoot, halfKneeLanes);
        auto reduction = _mm_or_ps (_mm_and_ps (kneeMask, inKnee), _mm_andnot_ps (kneeMask, above));
        reduction = _mm_andnot_ps (_mm_cmple_ps (overshoot, minusHalfKnee), reduction);
        _mm_storeu_ps (levels + i, _mm_max_ps (reduction, floorLanes));
    }
#endif

    for (; i < numSamples; ++i)
        levels[i] = staticReduction (levels[i]);
}

void CompressorGainComputer::computeGainInDecibels (const float* input, float* output, int numSamples) noexcept
{
    // Levels and the static curve for the whole block first (four lanes at a time), then
    // the ballistics, which depend on the previous sample.
    const auto highestLevel = DecibelMath::gainToDecibels (input, output, numSamples);
    applyStaticCurve (output, numSamples);

    const auto attack = attackCoefficient;
    const auto release = releaseCoefficient;
    auto smoothed = state;
    auto deepest = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto difference = output[i] - smoothed;
        smoothed += difference * (difference < 0.0f ? attack : release);
        output[i] = smoothed;
        deepest = smoothed < deepest ? smoothed : deepest;
    }
    state = smoothed;

    maxInputLevel.store (highestLevel, std::memory_order_relaxed);
    maxGainReduction.store (deepest, std::memory_order_relaxed);
}

void CompressorGainComputer::computeLinearGain (const float* input, float* output, int numSamples) noexcept
{
    computeGainInDecibels (input, output, numSamples);
    DecibelMath::decibelsToGain (output, output, numSamples, makeup);
}
