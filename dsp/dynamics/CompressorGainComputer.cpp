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
#if defined(__GNUC__)
// The lane forms of DecibelLanes over eight lanes, as GCC vectors: the same operations in
// the same order per lane, so each lane rounds as the four-lane and single-sample forms do.
// Two SSE halves in the baseline build, one AVX register in the AVX2 one.
namespace EightLanes
{
typedef float Floats __attribute__ ((vector_size (32)));
typedef std::int32_t Ints __attribute__ ((vector_size (32)));
typedef std::uint32_t Bits __attribute__ ((vector_size (32)));

ZEL_GAIN_INLINE Floats load (const float* p) noexcept
{
    Floats v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

ZEL_GAIN_INLINE void store (float* p, Floats v) noexcept
{
    __builtin_memcpy (p, &v, sizeof (v));
}

ZEL_GAIN_INLINE Floats broadcast (float value) noexcept
{
    return Floats {} + value;
}

// mask ? whenTrue : whenFalse, lane by lane, as and / andnot / or on the bits.
ZEL_GAIN_INLINE Floats select (Ints mask, Floats whenTrue, Floats whenFalse) noexcept
{
    return (Floats) (((Ints) whenTrue & mask) | ((Ints) whenFalse & ~mask));
}

// _mm_max_ps and _mm_min_ps: the second operand unless the first is greater (smaller).
ZEL_GAIN_INLINE Floats maxOf (Floats a, Floats b) noexcept
{
    return select (a > b, a, b);
}

ZEL_GAIN_INLINE Floats minOf (Floats a, Floats b) noexcept
{
    return select (a < b, a, b);
}

// DecibelLanes::log2.
ZEL_GAIN_INLINE Floats log2 (Floats x) noexcept
{
    const auto bits = (Bits) x;
    auto exponent = __builtin_convertvector ((Ints) (bits >> 23) - 127, Floats);
    auto mantissa = (Floats) ((bits & 0x007fffffu) | 0x3f800000u);

    const auto fold = mantissa > broadcast (1.41421356f);
    mantissa = select (fold, mantissa * broadcast (0.5f), mantissa);
    exponent = select (fold, exponent + broadcast (1.0f), exponent);

    const auto one = broadcast (1.0f);
    const auto t = (mantissa - one) / (mantissa + one);
    const auto t2 = t * t;
    auto series = broadcast (0.4f) + t2 * broadcast (0.2857142857f);
    series = broadcast (0.6666666667f) + t2 * series;
    series = broadcast (2.0f) + t2 * series;
    series = t * series;
    return exponent + series * broadcast (1.44269504089f);
}

// DecibelLanes::exp2.
ZEL_GAIN_INLINE Floats exp2 (Floats y) noexcept
{
    const auto underflow = y < broadcast (-126.0f);
    y = minOf (maxOf (y, broadcast (-126.0f)), broadcast (127.0f));

    const auto whole = __builtin_convertvector (y + broadcast (128.5f), Ints) - 128;
    const auto u = (y - __builtin_convertvector (whole, Floats)) * broadcast (0.69314718056f);

    auto poly = broadcast (0.008333333333f) + u * broadcast (0.001388888889f);
    poly = broadcast (0.04166666667f) + u * poly;
    poly = broadcast (0.1666666667f) + u * poly;
    poly = broadcast (0.5f) + u * poly;
    poly = broadcast (1.0f) + u * poly;
    poly = broadcast (1.0f) + u * poly;

    const auto scale = (Floats) ((whole + 127) << 23);
    return (Floats) (~underflow & (Ints) (poly * scale));
}

// DecibelLanes::gainToDecibels.
ZEL_GAIN_INLINE Floats gainToDecibels (Floats samples) noexcept
{
    const auto magnitude = (Floats) ((Ints) samples & 0x7fffffff);
    const auto level = log2 (magnitude) * broadcast (DecibelMath::decibelsPerOctave);
    return select (magnitude > broadcast (0.0f), level, broadcast (-std::numeric_limits<float>::infinity()));
}

// DecibelLanes::decibelsToGain.
ZEL_GAIN_INLINE Floats decibelsToGain (Floats values, Floats offset, Floats silence) noexcept
{
    const auto gains = exp2 ((values + offset) * broadcast (DecibelMath::octavesPerDecibel));
    return (Floats) ((values > silence) & (Ints) gains);
}
} // namespace EightLanes
 #define ZEL_GAIN_EIGHT_LANES 1
#endif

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

 #if ZEL_GAIN_EIGHT_LANES
    // The same stagger over groups of eight while they last.
    {
        using namespace EightLanes;
        const auto thresholds = broadcast (threshold), halfKnees = broadcast (halfKnee);
        const auto minusHalfKnees = broadcast (-halfKnee), slopes = broadcast (slope);
        const auto kneeScales = broadcast (kneeScale()), floors = broadcast (range), makeups = broadcast (makeup);
        const auto silences = broadcast (-std::numeric_limits<float>::infinity());
        auto highests = silences;
        const auto curve8 = [&] (int g) noexcept
        {
            const auto levels = gainToDecibels (load (input + 8 * g));
            highests = maxOf (highests, levels);
            const auto overshoot = levels - thresholds;
            const auto intoKnee = overshoot + halfKnees;
            const auto inKnee = (kneeScales * intoKnee) * intoKnee;
            const auto above = slopes * overshoot;
            auto reduction = select (overshoot <= halfKnees, inKnee, above);
            reduction = (Floats) (~(overshoot <= minusHalfKnees) & (Ints) reduction);
            store (output + 8 * g, maxOf (reduction, floors));
        };
        const auto gains8 = [&] (Floats smoothedLanes) noexcept
        {
            if constexpr (toLinear)
                return decibelsToGain (smoothedLanes, makeups, silences);
            else
                return smoothedLanes;
        };

        const auto groups = numSamples / 8;
        for (int g = 0; g < std::min (curveLead, groups); ++g)
            curve8 (g);
        Floats previous {};
        for (int g = 0; g < groups; ++g)
        {
            if (g + curveLead < groups)
                curve8 (g + curveLead);
            if (g > 0)
                store (output + 8 * (g - 1), gains8 (previous));
            const auto* values = output + 8 * g;
            if constexpr (withCrest)
                for (int k = 0; k < 8; ++k)
                    crestPass.follow (input[8 * g + k]);
            for (int k = 0; k < 8; ++k)
                previous[k] = follow (values[k]);
        }
        if (groups > 0)
            store (output + 8 * (groups - 1), gains8 (previous));
        for (int k = 0; k < 8; ++k)
            highest = highests[k] > highest ? highests[k] : highest;
        done = 8 * groups;
    }
    input += done;
    output += done;
 #endif

    const auto groups = (numSamples - done) / 4;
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
 #if ZEL_GAIN_EIGHT_LANES
    input -= done;
    output -= done;
 #endif
    done += 4 * groups;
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
