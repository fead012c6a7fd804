#include "dsp/dynamics/CompressorGainComputer.h"

#include "dsp/dynamics/DecibelLanes.h"

#include <algorithm>
#include <cmath>

// The gain passes compiled twice, for the baseline and for AVX2 without FMA: the same
// operations in the same order either way. Not under ThreadSanitizer: its runtime is not
// ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_GAIN_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
 #define ZEL_GAIN_INLINE __attribute__ ((always_inline)) inline
#else
 #define ZEL_GAIN_WIDE_CLONES
 #define ZEL_GAIN_INLINE inline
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

namespace
{
// True when a smoothed reduction resting at zero stays there over the whole run because
// every sample is below the knee; highest is then the run's highest level. From a smoothed
// reduction of zero, reductions of zero keep it +0 (a release coefficient of 0 or above
// makes -0 + 0 x release +0); the levels rise with the magnitude, so the loudest sample
// below the knee puts every sample below it, and its level is the highest.
ZEL_GAIN_INLINE bool restsBelowKnee (const float* input, int numSamples, float state, float threshold,
                                     float halfKnee, float range, float release, float& highest) noexcept
{
    if (! (state == 0.0f && range <= 0.0f && release >= 0.0f && release < std::numeric_limits<float>::infinity()))
        return false;
    const auto largest = DecibelMath::largestMagnitudeBits (input, numSamples);
    if (largest >= 0x7f800000)
        return false;
    highest = DecibelMath::gainToDecibels (DecibelMath::floatOf (largest));
    const auto overshoot = highest - threshold;
    return overshoot <= -halfKnee;
}
} // namespace

template <bool toLinear, bool withCrest>
ZEL_GAIN_INLINE void CompressorGainComputer::computeGain (const float* input, float* output, int numSamples,
                                          CrestFactorAnalyzer* crest) noexcept
{
    // In place, the input is gone before the ballistics reach it.
    if constexpr (withCrest)
        if (input == output)
        {
            crest->analyze (input, numSamples);
            computeGain<toLinear, false> (input, output, numSamples, nullptr);
            return;
        }

    // A run below the knee from rest: every gain is that of no reduction.
    if (auto highestAtRest = 0.0f; numSamples > 0 && restsBelowKnee (input, numSamples, state, threshold, halfKnee, range,
                                                                         releaseCoefficient, highestAtRest))
    {
        if constexpr (withCrest)
            crest->analyze (input, numSamples);
        const auto rest = toLinear ? DecibelMath::decibelsToGain (0.0f + makeup) : 0.0f;
        std::fill (output, output + numSamples, rest);
        state = 0.0f;
        maxInputLevel.store (highestAtRest, std::memory_order_relaxed);
        maxGainReduction.store (0.0f, std::memory_order_relaxed);
        return;
    }

    // Levels and the static curve run four lanes at a time, the ballistics sample by sample
    // (each depends on the one before), the gains four lanes at a time again. The three are
    // staggered over groups of four samples, each group in place in output: while the
    // ballistics of one group wait on the previous sample, the curve of a group two ahead
    // and the gains of the group before are worked out.
    const auto attack = attackCoefficient;
    const auto release = releaseCoefficient;
    auto smoothed = state;
    auto deepest = 0.0f;
    auto highest = -std::numeric_limits<float>::infinity();

    // reduction < smoothed is the sign test of reduction - smoothed without waiting for it.
    const auto follow = [&] (float reduction) noexcept
    {
        const auto difference = reduction - smoothed;
        smoothed += difference * (reduction < smoothed ? attack : release);
        deepest = smoothed < deepest ? smoothed : deepest;
        return smoothed;
    };

    // The crest analysis is a chain of its own, so it runs beside the ballistics.
    CrestFactorAnalyzer::Pass crestPass {};
    if constexpr (withCrest)
        if (numSamples > 0)
            crestPass = crest->begin (input[0]);

    int done = 0;

#if ZEL_DECIBEL_LANES
    const auto thresholdLanes = _mm_set1_ps (threshold);
    const auto halfKneeLanes = _mm_set1_ps (halfKnee);
    const auto minusHalfKnee = _mm_set1_ps (-halfKnee);
    const auto slopeLanes = _mm_set1_ps (slope);
    const auto kneeScaleLanes = _mm_set1_ps (kneeScale());
    const auto floorLanes = _mm_set1_ps (range);
    const auto makeupLanes = _mm_set1_ps (makeup);
    const auto silence = _mm_set1_ps (-std::numeric_limits<float>::infinity());
    auto highestLanes = _mm_set1_ps (-std::numeric_limits<float>::infinity());

    // The operations of staticReduction on the levels of group g.
    const auto curve = [&] (int g) noexcept
    {
        const auto levels = DecibelLanes::gainToDecibels (_mm_loadu_ps (input + 4 * g));
        highestLanes = _mm_max_ps (highestLanes, levels);
        const auto overshoot = _mm_sub_ps (levels, thresholdLanes);
        const auto intoKnee = _mm_add_ps (overshoot, halfKneeLanes);
        const auto inKnee = _mm_mul_ps (_mm_mul_ps (kneeScaleLanes, intoKnee), intoKnee);
        const auto above = _mm_mul_ps (slopeLanes, overshoot);
        auto reduction = DecibelLanes::select (_mm_cmple_ps (overshoot, halfKneeLanes), inKnee, above);
        reduction = _mm_andnot_ps (_mm_cmple_ps (overshoot, minusHalfKnee), reduction);
        _mm_storeu_ps (output + 4 * g, _mm_max_ps (reduction, floorLanes));
    };
    const auto gains = [&] (__m128 smoothedLanes) noexcept
    {
        if constexpr (toLinear)
            return DecibelLanes::decibelsToGain (smoothedLanes, makeupLanes, silence);
        else
            return smoothedLanes;
    };

    constexpr int curveLead = 2;
    const auto groups = numSamples / 4;
    for (int g = 0; g < std::min (curveLead, groups); ++g)
        curve (g);
    // The ballistics of the group before, kept in lanes until its gains are worked out.
    auto previous = _mm_setzero_ps();
    for (int g = 0; g < groups; ++g)
    {
        if (g + curveLead < groups)
            curve (g + curveLead);
        if (g > 0)
            _mm_storeu_ps (output + 4 * (g - 1), gains (previous));
        const auto* values = output + 4 * g;
        if constexpr (withCrest)
            for (int k = 0; k < 4; ++k)
                crestPass.follow (input[4 * g + k]);
        const auto s0 = follow (values[0]);
        const auto s1 = follow (values[1]);
        const auto s2 = follow (values[2]);
        const auto s3 = follow (values[3]);
        previous = _mm_setr_ps (s0, s1, s2, s3);
    }
    if (groups > 0)
        _mm_storeu_ps (output + 4 * (groups - 1), gains (previous));
    highest = DecibelLanes::highestLane (highestLanes, highest);
    done = 4 * groups;
#endif

    for (int i = done; i < numSamples; ++i)
    {
        if constexpr (withCrest)
            crestPass.follow (input[i]);
        const auto level = DecibelMath::gainToDecibels (input[i]);
        highest = level > highest ? level : highest;
        const auto value = follow (staticReduction (level));
        if constexpr (toLinear)
            output[i] = value > -std::numeric_limits<float>::infinity() ? DecibelMath::decibelsToGain (value + makeup)
                                                                        : 0.0f;
        else
            output[i] = value;
    }
    state = smoothed;
    if constexpr (withCrest)
        if (numSamples > 0)
            crest->end (crestPass, numSamples);

    maxInputLevel.store (highest, std::memory_order_relaxed);
    maxGainReduction.store (deepest, std::memory_order_relaxed);
}

ZEL_GAIN_WIDE_CLONES void CompressorGainComputer::computeGainInDecibels (const float* input, float* output, int numSamples) noexcept
{
    computeGain<false, false> (input, output, numSamples, nullptr);
}

ZEL_GAIN_WIDE_CLONES void CompressorGainComputer::computeLinearGain (const float* input, float* output, int numSamples) noexcept
{
    computeGain<true, false> (input, output, numSamples, nullptr);
}

ZEL_GAIN_WIDE_CLONES void CompressorGainComputer::computeGainInDecibels (const float* input, float* output, int numSamples,
                                                    CrestFactorAnalyzer& crest) noexcept
{
    computeGain<false, true> (input, output, numSamples, &crest);
}

ZEL_GAIN_WIDE_CLONES void CompressorGainComputer::computeLinearGain (const float* input, float* output, int numSamples,
                                                CrestFactorAnalyzer& crest) noexcept
{
    computeGain<true, true> (input, output, numSamples, &crest);
}
