#include "pitch/shift/PitchShifter.h"

#include "pitch/IntegerConversion.h"
#include "pitch/PeriodRefinement.h"
#include "pitch/shift/GrainShaper.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_PITCH_SHIFTER_SSE2 1
#else
#define ZEL_PITCH_SHIFTER_SSE2 0
#endif

#if ZEL_PITCH_SHIFTER_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZEL_PITCH_SHIFTER_AVX2 1
#else
#define ZEL_PITCH_SHIFTER_AVX2 0
#endif

namespace ZELaudio
{
namespace
{
constexpr int largestPeriodOrLookAhead = 1000000;
constexpr std::int64_t largestRing = std::int64_t { 1 } << 25;
constexpr int crossfadeCapacity = 32;
constexpr float pi = 3.14159265358979323846f;
constexpr int grainMargin = 8;          // fractional grains span up to a few samples more
constexpr double periodicShare = 0.25;  // largest difference / energy for a refined period

// A stretch of input: the age of its oldest sample before the analysis point and its
// length, both fractional (segments follow the voice's period, not whole samples).
struct Segment
{
    double olderAge = 0.0;
    double length = 1.0;
    bool voiced = false;

    double newerAge() const { return olderAge - length + 1.0; }
    void age() { olderAge += 1.0; }
};

struct Crossfade
{
    int dryPosition = 0; // age of the plain path's sample from the analysis point
    bool grainsIn = false;
    int counter = 0;
    int length = 1;
};

float pitchToPeriod (float sampleRate, float pitch, float reference)
{
    return sampleRate / (std::exp2 ((pitch - 69.0f) / 12.0f) * reference);
}

double periodToPitch (double sampleRate, double period, double reference)
{
    return 69.0 + 12.0 * std::log2 (sampleRate / period / reference);
}

// Cubic (Catmull-Rom) interpolation between b (t = 0) and c (t = 1).
inline float cubic (float a, float b, float c, float d, float t) noexcept
{
    const auto c1 = 0.5f * (c - a);
    const auto c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
    const auto c3 = 0.5f * (d - a) + 1.5f * (b - c);
    return ((c3 * t + c2) * t + c1) * t + b;
}

#if ZEL_PITCH_SHIFTER_SSE2
// cubic in four lanes, the same float operations each; a read on a whole sample (t = 0) is b.
inline __m128 cubicFour (__m128 a, __m128 b, __m128 c, __m128 d, __m128 t) noexcept
{
    const auto half = _mm_set1_ps (0.5f);
    const auto c1 = _mm_mul_ps (half, _mm_sub_ps (c, a));
    const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (a, _mm_mul_ps (_mm_set1_ps (2.5f), b)),
                                            _mm_mul_ps (_mm_set1_ps (2.0f), c)),
                                _mm_mul_ps (half, d));
    const auto c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (d, a)),
                                _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (b, c)));
    const auto value =
        _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), b);
    const auto onSample = _mm_cmpeq_ps (t, _mm_setzero_ps());
    return _mm_or_ps (_mm_and_ps (onSample, b), _mm_andnot_ps (onSample, value));
}
#endif

bool hasAvx2()
{
#if ZEL_PITCH_SHIFTER_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

bool hasAvx()
{
#if ZEL_PERIOD_REFINEMENT_AVX
    return PeriodRefinementDetail::periodRefinementHasAvx();
#else
    return false;
#endif
}
} // namespace

struct PitchShifter::State
{
    State (float rate, int longestPeriod, int latency, int longestResynthesis, float referenceHz)
        : sampleRate (rate), reference (referenceHz), lookAhead (latency), maximumPeriod (longestPeriod),
          unvoicedPeriod (std::max (100, (int) std::lround (rate * 100.0f / 48000.0f))),
          grainCapacity (2 * std::max (longestPeriod, unvoicedPeriod) + grainMargin), shaper (grainCapacity),
          longestResynthesisPeriod (longestResynthesis), wideReads (hasAvx2()), avxRefinement (hasAvx()),
          returnLength (std::max (16, (int) std::lround (rate * 0.01f)))
    {
        // Sized for the longest segment too, so that grains and dry reads never wrap
        // onto newer samples whatever the build-time pitch shift.
        using IntegerConversion::powerOfTwoAtLeast;
        history.assign (
            (size_t) powerOfTwoAtLeast ((std::int64_t) latency + 4 * std::max (longestPeriod, unvoicedPeriod)), 0.0f);
        output.assign (
            (size_t) powerOfTwoAtLeast (std::max<std::int64_t> (2 * (std::int64_t) longestResynthesis, grainCapacity)),
            0.0f);
        longestPlacedPeriod = (double) output.size() / 2.0 - 2.0;
        grainInput.assign ((size_t) grainCapacity, 0.0f);
        restLength = (int) std::min<std::size_t> (history.size() + output.size() + (size_t) latency,
                                                   (size_t) std::numeric_limits<int>::max() - 1);
        silentRun = restLength; // a new shifter counts as rested
        grainOutput.assign ((size_t) grainCapacity, 0.0f);
        historyMask = history.size() - 1;
        outputMask = output.size() - 1;
        refinementWindow.assign ((size_t) (2 * (std::int64_t) longestPeriod + 2), 0.0f);
    }

    float historyAt (int age) const
    {
        const auto position = (std::uint64_t) (writeCount - 1 - lookAhead - age);
        return history[position & historyMask];
    }

    // The input at a fractional age, interpolated; never reads newer than the newest sample.
    float historyAtFraction (double age) const
    {
        Taps taps;
        tapsAt (age, taps, 0);
        if (taps.t[0] == 0.0f)
            return taps.b[0];
        return cubic (taps.a[0], taps.b[0], taps.c[0], taps.d[0], taps.t[0]);
    }

    // The four samples around a fractional age and the position between the middle two,
    // into lane of taps (a is b where it would be newer than the newest sample).
    struct Taps
    {
        float a[4], b[4], c[4], d[4], t[4];
    };
    void tapsAt (double age, Taps& taps, int lane) const
    {
        const auto whole = (int) std::floor (age);
        taps.t[lane] = (float) (age - (double) whole);
        const auto mask = historyMask;
        const auto position = (std::uint64_t) (writeCount - 1 - lookAhead - whole);
        const auto b = history[position & mask];
        taps.b[lane] = b;
        taps.a[lane] = whole - 1 >= -lookAhead ? history[(position + 1) & mask] : b;
        taps.c[lane] = history[(position - 1) & mask];
        taps.d[lane] = history[(position - 2) & mask];
    }

    float& outputAt (int offset) { return output[(std::uint64_t) (readCount + offset) & outputMask]; }

#if ZEL_PITCH_SHIFTER_AVX2
    // buildGrain's reads eight (then four) at a time with four ages in each register (and
    // floored in one step); each lane the same float operations as tapsAt and cubic, without
    // fused multiply-adds. Returns how many of the count samples it wrote (a multiple of four).
    __attribute__ ((target ("avx2"))) int readGrainWide (double markAge, double centre, int first, int count,
                                                         float* input) const
    {
        const auto* data = history.data();
        const auto mask = (std::int64_t) historyMask;
        const auto newestPosition = writeCount - 1 - lookAhead;
        const auto markAges = _mm256_set1_pd (markAge), centres = _mm256_set1_pd (centre);
        const auto laneSteps = _mm_set_epi32 (3, 2, 1, 0);
        // Whole numbers, so the sums are exact: the offsets as the integer form converts them.
        auto offsets = _mm256_add_pd (_mm256_set1_pd ((double) first), _mm256_set_pd (3.0, 2.0, 1.0, 0.0));
        const auto four = _mm256_set1_pd (4.0), eight = _mm256_set1_pd (8.0);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto lowAges = _mm256_sub_pd (markAges, _mm256_sub_pd (offsets, centres));
            const auto highAges = _mm256_sub_pd (markAges, _mm256_sub_pd (_mm256_add_pd (offsets, four), centres));
            offsets = _mm256_add_pd (offsets, eight);
            const auto lowFloors = _mm256_floor_pd (lowAges), highFloors = _mm256_floor_pd (highAges);
            const auto t = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (highAges, highFloors)),
                                            _mm256_cvtpd_ps (_mm256_sub_pd (lowAges, lowFloors)));
            const auto wholes = _mm256_set_m128i (_mm256_cvttpd_epi32 (highFloors), _mm256_cvttpd_epi32 (lowFloors));
            const auto firstWhole = _mm256_cvtsi256_si32 (wholes);
            const auto position = (newestPosition - firstWhole) & mask;
            const auto consecutive =
                _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (_mm256_add_epi32 (wholes, _mm256_set_epi32 (7, 6, 5, 4, 3, 2, 1, 0)),
                                                          _mm256_set1_epi32 (firstWhole)))
                == -1;
            __m256 a, b, c, d;
            if (consecutive && firstWhole - 8 >= -lookAhead && position >= 2 && position + 8 <= mask)
            {
                const auto* at = data + position;
                b = _mm256_loadu_ps (at);
                a = _mm256_loadu_ps (at + 1);
                c = _mm256_loadu_ps (at - 1);
                d = _mm256_loadu_ps (at - 2);
            }
            else
            {
                Taps low, high;
                for (int lane = 0; lane < 4; ++lane)
                {
                    tapsAt (markAge - ((double) (first + i + lane) - centre), low, lane);
                    tapsAt (markAge - ((double) (first + i + 4 + lane) - centre), high, lane);
                }
                a = _mm256_set_m128 (_mm_loadu_ps (high.a), _mm_loadu_ps (low.a));
                b = _mm256_set_m128 (_mm_loadu_ps (high.b), _mm_loadu_ps (low.b));
                c = _mm256_set_m128 (_mm_loadu_ps (high.c), _mm_loadu_ps (low.c));
                d = _mm256_set_m128 (_mm_loadu_ps (high.d), _mm_loadu_ps (low.d));
            }
            const auto half = _mm256_set1_ps (0.5f);
            const auto c1 = _mm256_mul_ps (half, _mm256_sub_ps (c, a));
            const auto c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (a, _mm256_mul_ps (_mm256_set1_ps (2.5f), b)),
                                                          _mm256_mul_ps (_mm256_set1_ps (2.0f), c)),
                                           _mm256_mul_ps (half, d));
            const auto c3 = _mm256_add_ps (_mm256_mul_ps (half, _mm256_sub_ps (d, a)),
                                           _mm256_mul_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (b, c)));
            const auto value = _mm256_add_ps (
                _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, t), c2), t), c1), t), b);
            const auto onSample = _mm256_cmp_ps (t, _mm256_setzero_ps(), _CMP_EQ_OQ);
            _mm256_storeu_ps (input + i, _mm256_blendv_ps (value, b, onSample));
        }
        for (; i + 4 <= count; i += 4)
        {
            const auto ages = _mm256_sub_pd (markAges, _mm256_sub_pd (offsets, centres));
            offsets = _mm256_add_pd (offsets, four);
            const auto floors = _mm256_floor_pd (ages);
            const auto t = _mm256_cvtpd_ps (_mm256_sub_pd (ages, floors));
            const auto wholes = _mm256_cvttpd_epi32 (floors);
            const auto firstWhole = _mm_cvtsi128_si32 (wholes);
            const auto position = (newestPosition - firstWhole) & mask;
            const auto consecutive =
                _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_add_epi32 (wholes, laneSteps), _mm_set1_epi32 (firstWhole)))
                == 0xffff;
            __m128 a, b, c, d;
            if (consecutive && firstWhole - 4 >= -lookAhead && position >= 2 && position + 4 <= mask)
            {
                const auto* at = data + position;
                b = _mm_loadu_ps (at);
                a = _mm_loadu_ps (at + 1);
                c = _mm_loadu_ps (at - 1);
                d = _mm_loadu_ps (at - 2);
            }
            else
            {
                Taps taps;
                for (int lane = 0; lane < 4; ++lane)
                    tapsAt (markAge - ((double) (first + i + lane) - centre), taps, lane);
                a = _mm_loadu_ps (taps.a);
                b = _mm_loadu_ps (taps.b);
                c = _mm_loadu_ps (taps.c);
                d = _mm_loadu_ps (taps.d);
            }
            _mm_storeu_ps (input + i, cubicFour (a, b, c, d, t));
        }
        return i;
    }
#endif

    const float sampleRate, reference;
    const int lookAhead, maximumPeriod, unvoicedPeriod, grainCapacity;
    GrainShaper shaper;
    const int longestResynthesisPeriod;
    const bool wideReads; // readGrainWide runs here
    const bool avxRefinement; // the refinement's AVX sums run here

    std::vector<float> history;
    std::int64_t writeCount = 0;
    std::vector<float> output;
    std::int64_t readCount = 0;
    std::size_t historyMask = 0, outputMask = 0;
    std::vector<float> refinementWindow; // a wrapped refinement's samples, oldest first
    double longestPlacedPeriod = 2.0; // what the output ring holds for a two-period grain

    // While the pair is active the list holds one segment, the pair's newer one.
    std::array<Segment, 2> segments;
    int numSegments = 0;
    Segment pairOlder;
    bool pairActive = false;
    bool pairVoiced = false; // both of the pair's segments

    const Segment& pairNewer() const { return segments[0]; }

    int lastPeriod = 0; // 0 for none
    bool analysedPending = false;
    // Both counted every sample, set or not; a value is written before it is read.
    double nextGrain = 0.0;    // output offset of the next grain's centre
    bool hasNextGrain = false;
    double lastGrainAge = 0.0; // input age of the last grain's older segment end
    bool hasLastGrainAge = false;
    double lastSourcePeriod = 0.0;
    int dryOffset = 0;
    bool streamOpen = false;
    int returnCounter = -1; // samples into the plain path's return to no delay, -1 when none
    const int returnLength;
    int silentRun = 0;
    int restLength = 0;

    std::array<Crossfade, crossfadeCapacity> crossfades;
    int numCrossfades = 0;

    std::vector<float> grainInput, grainOutput;
    int grainFirst = 0, grainCount = 0; // output offsets of the grain built last
    std::optional<double> nextPeriod;   // refined length of the segment to come

    // Last conversions between periods and pitches, reused while their inputs stay.
    double lengthOfPitch = 0.0;
    float pitchOfLength = 0.0f;
    float pitchOfPeriod = std::numeric_limits<float>::quiet_NaN();
    double periodOfPitch = 0.0;
    double unclampedPeriodOfPitch = 0.0; // periodOfPitch before the clamp
    // The lower bound of the target period near pitchOfPeriod: boundBase - boundSlope x
    // the rise in semitones (a NaN pitch when unknown).
    double boundPitch = std::numeric_limits<double>::quiet_NaN();
    double boundBase = 0.0, boundSlope = 0.0;
    // No grain is due before the read count reaches skipUntil while the pitch is at most
    // skipPitch (a NaN when unknown).
    double boundLeast = 2.0;
    float skipPitch = std::numeric_limits<float>::quiet_NaN();
    std::int64_t skipUntil = 0;
};

PitchShifter::PitchShifter (float sampleRate, int maximumPeriod, int lookAhead, float lowestNote, float reference)
{
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0f || ! std::isfinite (reference) || reference <= 0.0f ||
        maximumPeriod < 2 || maximumPeriod > largestPeriodOrLookAhead || lookAhead < 0 ||
        lookAhead > largestPeriodOrLookAhead)
        throw std::invalid_argument ("invalid pitch shifter configuration");

    const auto historyCapacity = (std::int64_t) lookAhead + 4 * (std::int64_t) maximumPeriod;
    if (historyCapacity < 1 || historyCapacity > largestRing)
        throw std::invalid_argument ("invalid audio history capacity");

    const auto longestResynthesis =
        roundResynthesisPeriod (pitchToPeriod (sampleRate, lowestNote, std::min (415.0f, reference)));
    if (2 * (std::int64_t) longestResynthesis > largestRing)
        throw std::invalid_argument ("invalid audio history capacity");

    state = std::make_unique<State> (sampleRate, maximumPeriod, lookAhead, longestResynthesis, reference);
}

PitchShifter::~PitchShifter() = default;

int PitchShifter::roundResynthesisPeriod (float x)
{
    if (! std::isfinite (x) || x < 1.5f || x > 10000000.0f)
        throw std::invalid_argument ("resynthesis period must round to at least two samples");
    return (int) std::round (x);
}

void PitchShifter::reset()
{
    auto& s = *state;
    std::fill (s.history.begin(), s.history.end(), 0.0f);
    std::fill (s.output.begin(), s.output.end(), 0.0f);
    s.numSegments = 0;
    s.nextPeriod.reset();
    s.numCrossfades = 0;
    s.pairActive = false;
    s.hasNextGrain = false;
    s.hasLastGrainAge = false;
    s.lastPeriod = 0;
    s.lastSourcePeriod = 0.0;
    s.dryOffset = 0;
    s.streamOpen = false;
    s.returnCounter = -1;
    s.silentRun = s.restLength;
    s.analysedPending = false;
    s.skipUntil = 0;
}

void PitchShifter::copyStateFrom (const PitchShifter& other)
{
    auto& s = *state;
    const auto& o = *other.state;
    jassert (s.sampleRate == o.sampleRate && s.reference == o.reference && s.lookAhead == o.lookAhead
             && s.maximumPeriod == o.maximumPeriod && s.unvoicedPeriod == o.unvoicedPeriod
             && s.grainCapacity == o.grainCapacity && s.longestResynthesisPeriod == o.longestResynthesisPeriod
             && s.returnLength == o.returnLength);
    const auto copyInto = [] (const std::vector<float>& from, std::vector<float>& to)
    {
        jassert (from.size() == to.size());
        std::copy (from.begin(), from.end(), to.begin());
    };
    s.shaper.copyStateFrom (o.shaper);
    copyInto (o.history, s.history);
    s.writeCount = o.writeCount;
    copyInto (o.output, s.output);
    s.readCount = o.readCount;
    s.longestPlacedPeriod = o.longestPlacedPeriod;
    s.segments = o.segments;
    s.numSegments = o.numSegments;
    s.pairOlder = o.pairOlder;
    s.pairActive = o.pairActive;
    s.pairVoiced = o.pairVoiced;
    s.lastPeriod = o.lastPeriod;
    s.analysedPending = o.analysedPending;
    s.nextGrain = o.nextGrain;
    s.hasNextGrain = o.hasNextGrain;
    s.lastGrainAge = o.lastGrainAge;
    s.hasLastGrainAge = o.hasLastGrainAge;
    s.lastSourcePeriod = o.lastSourcePeriod;
    s.dryOffset = o.dryOffset;
    s.streamOpen = o.streamOpen;
    s.returnCounter = o.returnCounter;
    s.silentRun = o.silentRun;
    s.restLength = o.restLength;
    s.crossfades = o.crossfades;
    s.numCrossfades = o.numCrossfades;
    copyInto (o.grainInput, s.grainInput);
    copyInto (o.grainOutput, s.grainOutput);
    s.grainFirst = o.grainFirst;
    s.grainCount = o.grainCount;
    s.nextPeriod = o.nextPeriod;
    s.lengthOfPitch = o.lengthOfPitch;
    s.pitchOfLength = o.pitchOfLength;
    s.pitchOfPeriod = o.pitchOfPeriod;
    s.periodOfPitch = o.periodOfPitch;
    s.unclampedPeriodOfPitch = o.unclampedPeriodOfPitch;
    s.boundPitch = o.boundPitch;
    s.boundBase = o.boundBase;
    s.boundSlope = o.boundSlope;
    s.boundLeast = o.boundLeast;
    s.skipPitch = o.skipPitch;
    s.skipUntil = o.skipUntil;
}

bool PitchShifter::analyzeSample (float sample, std::optional<int> detectorPeriod, float formantShift, float& pitch)
{
    auto& s = *state;
    if (s.analysedPending)
        throw std::logic_error ("synthesizeSample must follow analyzeSample");
    const auto period = detectorPeriod.value_or (0); // 0 for none
    if (detectorPeriod && (period < 2 || period > s.maximumPeriod))
        throw std::invalid_argument ("detector period outside configured history");

    // Sound after silence longer than both rings meets a shifter as new, so it does not
    // depend on what came before the silence.
    if (__builtin_expect (sample != 0.0f, 1))
    {
        if (s.silentRun >= s.restLength)
            reset();
        s.silentRun = 0;
    }
    else if (s.silentRun < s.restLength)
    {
        ++s.silentRun;
    }

    s.history[(std::uint64_t) s.writeCount & s.historyMask] = sample;
    ++s.writeCount;
    s.analysedPending = true;

    if (__builtin_expect (period != s.lastPeriod, 0))
    {
        // A jump beyond 13/8 either way is a new voice or an octave error: start the
        // tiling again from the present.
        if (period != 0 && s.lastPeriod != 0 && (period * 8 > s.lastPeriod * 13 || s.lastPeriod * 8 > period * 13))
        {
            s.lastPeriod = period;
            s.numSegments = 0;
            s.nextPeriod.reset();
            s.pairActive = false;
            return false;
        }

        // A voice that starts while the plain path plays is tiled from the present: the
        // detector has seen its period stay over the last periods, so the grains need not
        // wait for whole segments of it to follow the unvoiced ones.
        if (period != 0 && s.lastPeriod == 0 && ! s.pairActive)
        {
            s.numSegments = 0;
            s.nextPeriod.reset();
        }
        s.lastPeriod = period;
    }

    // The list holds at most one segment here; with the pair active it is the pair's newer
    // one. Both age whether in use or not: a segment out of use is written before it is read.
    s.pairOlder.age();
    s.segments[0].age();

    const auto voiced = period != 0;
    if (__builtin_expect (s.numSegments == 0, 0))
    {
        const auto length = voiced ? refinePeriod (period) : (double) s.unvoicedPeriod;
        s.segments[0] = { 2.0 * length - 1.0, length, voiced };
        s.segments[1] = { length - 1.0, length, voiced };
        s.numSegments = 2;
    }
    else if (const auto newest = s.segments[0].newerAge();
             newest >= (double) (voiced ? period : s.unvoicedPeriod) - 1.5)
    {
        // The next period, right after the newest one, once all of it has arrived. The
        // refined period is found once per segment.
        if (! s.nextPeriod)
            s.nextPeriod = voiced ? refinePeriod (period) : (double) s.unvoicedPeriod;
        if (newest >= *s.nextPeriod)
        {
            s.segments[(size_t) s.numSegments++] = { newest - 1.0, *s.nextPeriod, voiced };
            s.nextPeriod.reset();
        }
    }

    if (s.numSegments == 2)
    {
        s.pairOlder = s.segments[0];
        s.segments[0] = s.segments[1];
        s.numSegments = 1;
        // A voiced and an unvoiced segment make no pair.
        s.pairActive = s.pairOlder.voiced == s.segments[0].voiced;
        if (s.hasNextGrain)
            setGrainSkip (s.pairOlder.length); // a new source period
        s.pairVoiced = s.pairOlder.voiced && s.segments[0].voiced;
        if (s.pairVoiced && s.pairOlder.length != s.lengthOfPitch)
        {
            s.lengthOfPitch = s.pairOlder.length;
            s.pitchOfLength = (float) periodToPitch (s.sampleRate, s.lengthOfPitch, s.reference);
        }
    }
    // Unvoiced input is resynthesised only to shift its formants; otherwise it takes the
    // plain path, also on the samples where a new segment begins.
    if (! voiced && formantShift == 0.0f)
        s.pairActive = false;

    if (! s.pairActive || ! s.pairVoiced)
        return false;
    pitch = s.pitchOfLength; // the pitch of the pair's older segment
    return true;
}

// Adds the plain path or the crossfades to the output ring's slot at the read point and
// takes the slot out.
inline float PitchShifter::mixOutputSample()
{
    auto& s = *state;
    auto& slot = s.outputAt (0);
    auto value = slot;
    if (s.numCrossfades > 0)
        value = mixCrossfades (value);
    else if (! s.streamOpen)
        value = s.dryOffset > 0 ? mixReturn (value) : value + s.historyAt (s.dryOffset);
    slot = 0.0f;
    ++s.readCount;

    s.nextGrain -= 1.0;
    s.lastGrainAge += 1.0;
    return value;
}

float PitchShifter::synthesizeSample (const std::optional<float>& outputPitch, float formantShift,
                                      float formantPreservation)
{
    auto& s = *state;
    if (! s.analysedPending)
        throw std::logic_error ("analyzeSample must precede synthesizeSample");
    s.analysedPending = false;

    if (s.pairActive)
    {
        const auto fromPitch = outputPitch && s.pairOlder.voiced;
        // Between grains the exact target period is not needed while even its lowest bound
        // places the next grain too late for this sample.
        const auto notDue = fromPitch && s.hasNextGrain
                            && ((s.readCount < s.skipUntil && *outputPitch <= s.skipPitch)
                                || s.nextGrain + lowestTargetPeriod (*outputPitch) > s.pairOlder.length);
        if (! notDue)
            scheduleGrain (outputPitch, fromPitch, formantShift, formantPreservation);
    }
    else
    {
        if (s.streamOpen)
        {
            const auto dryPosition = (int) std::lround (s.lastGrainAge + s.nextGrain);
            addCrossfade (dryPosition, false, -(int) std::lround (s.nextGrain), (int) std::lround (s.lastSourcePeriod));
            s.dryOffset = dryPosition;
            s.streamOpen = false;
        }
        s.hasNextGrain = false;
        s.hasLastGrainAge = false;
    }

    return mixOutputSample();
}

// Places the next grain when it is due at this sample.
void PitchShifter::scheduleGrain (const std::optional<float>& outputPitch, bool fromPitch, float formantShift,
                                  float formantPreservation)
{
    auto& s = *state;
    const auto sourcePeriod = s.pairOlder.length;
    auto targetPeriod = sourcePeriod;
    if (fromPitch)
    {
        if (! (*outputPitch == s.pitchOfPeriod))
        {
            const auto unclamped = (double) pitchToPeriod (s.sampleRate, *outputPitch, s.reference);
            s.unclampedPeriodOfPitch = unclamped;
            s.periodOfPitch = clampedPeriod (unclamped);
            s.pitchOfPeriod = *outputPitch;
            setTargetBound();
        }
        targetPeriod = s.periodOfPitch;
    }

    if (! s.hasNextGrain)
    {
        // The first grain of a stream is centred at the read point (or where the
        // delayed plain path stands), so the grains take over at once.
        finishReturn();
        s.nextGrain = (double) s.dryOffset - 1.0 - targetPeriod;
        s.hasNextGrain = true;
    }

    const auto centre = s.nextGrain + targetPeriod;
    if (centre <= sourcePeriod)
    {
        s.nextGrain = centre;
        buildGrain (centre, grainRatio (targetPeriod, sourcePeriod, formantShift, formantPreservation));
        addGrainToOutput (centre, s.streamOpen);
        if (! s.streamOpen)
        {
            finishReturn();
            addCrossfade (s.dryOffset, true, -(int) std::ceil (centre), (int) std::lround (sourcePeriod));
            s.streamOpen = true;
        }
        s.lastGrainAge = s.pairOlder.newerAge();
        s.hasLastGrainAge = true;
        s.lastSourcePeriod = sourcePeriod;
    }
    setGrainSkip (sourcePeriod);
}

// No more than the target period at pitch, found from the last exact conversion without
// exp2: the period falls by less than ln 2 / 12 of itself per semitone the pitch rises,
// and the margin is far above the float maths' error. Only whether a grain is due
// hangs on it, never a grain's place.
double PitchShifter::lowestTargetPeriod (float pitch) const
{
    const auto& s = *state;
    const auto rise = (double) pitch - s.boundPitch;
    if (! (std::abs (rise) <= 1.0))
        return 2.0; // the shortest period ever placed (also for an unknown bound)
    return std::min (std::max (s.boundBase - s.boundSlope * std::max (0.0, rise), 2.0), s.longestPlacedPeriod);
}

// The bound's terms for the conversion just made.
void PitchShifter::setTargetBound()
{
    auto& s = *state;
    const auto known = s.unclampedPeriodOfPitch;
    const auto usable = std::isfinite (known) && known > 0.0;
    s.boundPitch = usable ? (double) s.pitchOfPeriod : std::numeric_limits<double>::quiet_NaN();
    s.boundBase = usable ? known * (1.0 - 1.0e-5) : 0.0;
    s.boundSlope = usable ? known * 0.0578 : 0.0;
    // Over every pitch up to a semitone above (float rounding of the limit is far inside the
    // margin), the period is at least boundLeast.
    s.skipPitch = usable ? s.pitchOfPeriod + 1.0f : std::numeric_limits<float>::quiet_NaN();
    s.boundLeast = std::min (std::max (s.boundBase - s.boundSlope, 2.0), s.longestPlacedPeriod);
    s.skipUntil = 0;
}

// The samples to come on which no grain can be due whatever the pitch, as long as it stays
// at most skipPitch: the next grain's offset falls by one a sample (the 1e-6 covers its
// rounding), the period stays at least boundLeast and the source period stays.
void PitchShifter::setGrainSkip (double sourcePeriod)
{
    auto& s = *state;
    // Computed in analyzeSample or synthesizeSample, before this sample's count moves on.
    const auto room = s.nextGrain + s.boundLeast - sourcePeriod - 1.0e-6;
    s.skipUntil = room >= 1.0 ? s.readCount + 1 + (std::int64_t) std::min (room, 1.0e6) : 0;
}

// A period within what the engine can place: at least two samples, at most what the
// output ring holds for a two-period grain.
double PitchShifter::clampedPeriod (double period) const
{
    const auto longest = state->longestPlacedPeriod;
    if (! std::isfinite (period))
        return longest;
    return std::clamp (period, 2.0, longest);
}

// The detector's whole period refined to a fraction of a sample.
double PitchShifter::refinePeriod (int period)
{
    auto& s = *state;
    // The refinement reads ages 0 to 2 x period + 1: straight from the ring when they do not
    // wrap, else from a copy laid out oldest first.
    const auto mask = (std::int64_t) s.historyMask;
    const auto newest = (s.writeCount - 1 - s.lookAhead) & mask;
    const auto span = 2 * (std::int64_t) period + 1;
    if (newest >= span)
        return refinePeriodInWindow (s.history.data() + newest, period, s.maximumPeriod, periodicShare,
                                     s.avxRefinement);
    auto* window = s.refinementWindow.data();
    const auto* ring = s.history.data();
    const auto wrapped = (size_t) (span - newest); // the ages from newest + 1 on, at the ring's end
    std::copy (ring + (mask + 1) - (std::int64_t) wrapped, ring + mask + 1, window);
    std::copy (ring, ring + newest + 1, window + wrapped);
    return refinePeriodInWindow (window + span, period, s.maximumPeriod, periodicShare, s.avxRefinement);
}

// The grain length sets where the formants land: the target period keeps them, the
// source period scaled like the pitch moves them with it; a formant shift then raises
// the grain length's pitch. The ratio of the target period to it warps the envelope.
float PitchShifter::grainRatio (double targetPeriod, double sourcePeriod, float formantShift,
                                float formantPreservation) const
{
    const auto& s = *state;
    const auto target = targetPeriod;
    auto grainPeriod = target * (target / sourcePeriod) * (1.0 - (double) formantPreservation)
                       + target * (double) formantPreservation;
    if (formantShift != 0.0f)
    {
        const auto rounded = std::round (clampedPeriod (grainPeriod));
        const auto grainPitch = (float) periodToPitch (s.sampleRate, rounded, s.reference);
        grainPeriod = std::round (clampedPeriod (pitchToPeriod (s.sampleRate, grainPitch + formantShift, s.reference)));
    }
    return (float) (target / grainPeriod);
}

// The grain is sampled on the output grid: output offset o lies o - centre from the pitch
// mark, so it reads the input that far from the mark, between samples where the mark and
// the centre fall between them.
void PitchShifter::buildGrain (double centre, float ratio)
{
    auto& s = *state;
    const auto left = s.pairOlder.length;
    const auto right = s.pairNewer().length;
    const auto first = (int) std::ceil (centre - left);
    const auto count = std::min ((int) std::ceil (centre + right) - first, s.grainCapacity);
    const auto markAge = s.pairNewer().olderAge;
    auto* input = s.grainInput.data();
    int i = 0;
#if ZEL_PITCH_SHIFTER_AVX2
    if (s.wideReads)
        i = s.readGrainWide (markAge, centre, first, count, input);
#endif
#if ZEL_PITCH_SHIFTER_SSE2
    // Four reads at a time, each lane the same float operations as tapsAt and cubic. The
    // four ages mostly fall on consecutive samples, which are then loaded together.
    const auto* history = s.history.data();
    const auto mask = (std::int64_t) s.historyMask;
    const auto newestPosition = s.writeCount - 1 - s.lookAhead;
    const auto markAgeLanes = _mm_set1_pd (markAge), centreLanes = _mm_set1_pd (centre);
    const auto laneSteps = _mm_set_epi32 (3, 2, 1, 0);
    const auto oneLanes = _mm_set1_pd (1.0);
    for (; i + 4 <= count; i += 4)
    {
        const auto offsets = _mm_add_epi32 (_mm_set1_epi32 (first + i), laneSteps);
        const auto ageLow = _mm_sub_pd (markAgeLanes, _mm_sub_pd (_mm_cvtepi32_pd (offsets), centreLanes));
        const auto ageHigh = _mm_sub_pd (markAgeLanes,
                                         _mm_sub_pd (_mm_cvtepi32_pd (_mm_srli_si128 (offsets, 8)), centreLanes));
        // floor: the truncation, one less where it rounded up.
        auto wholeLow = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (ageLow));
        auto wholeHigh = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (ageHigh));
        wholeLow = _mm_sub_pd (wholeLow, _mm_and_pd (_mm_cmpgt_pd (wholeLow, ageLow), oneLanes));
        wholeHigh = _mm_sub_pd (wholeHigh, _mm_and_pd (_mm_cmpgt_pd (wholeHigh, ageHigh), oneLanes));
        const auto t = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (ageLow, wholeLow)),
                                      _mm_cvtpd_ps (_mm_sub_pd (ageHigh, wholeHigh)));
        const auto wholes = _mm_unpacklo_epi64 (_mm_cvttpd_epi32 (wholeLow), _mm_cvttpd_epi32 (wholeHigh));
        const auto firstWhole = _mm_cvtsi128_si32 (wholes);
        const auto position = (newestPosition - firstWhole) & mask;
        const auto consecutive =
            _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_add_epi32 (wholes, laneSteps), _mm_set1_epi32 (firstWhole)))
            == 0xffff;
        __m128 a, b, c, d;
        if (consecutive && firstWhole - 4 >= -s.lookAhead && position >= 2 && position + 4 <= mask)
        {
            const auto* at = history + position;
            b = _mm_loadu_ps (at);
            a = _mm_loadu_ps (at + 1);
            c = _mm_loadu_ps (at - 1);
            d = _mm_loadu_ps (at - 2);
        }
        else
        {
            State::Taps taps;
            for (int lane = 0; lane < 4; ++lane)
                s.tapsAt (markAge - ((double) (first + i + lane) - centre), taps, lane);
            a = _mm_loadu_ps (taps.a);
            b = _mm_loadu_ps (taps.b);
            c = _mm_loadu_ps (taps.c);
            d = _mm_loadu_ps (taps.d);
        }
        _mm_storeu_ps (input + i, cubicFour (a, b, c, d, t));
    }
#endif
    for (; i < count; ++i)
        input[i] = s.historyAtFraction (markAge - ((double) (first + i) - centre));
    s.shaper.shapeAround (input, count, centre - (double) first, left, right, ratio, (float) left,
                          s.grainOutput.data());
    s.grainFirst = first;
    s.grainCount = count;
}

// The grain's centre (the pitch mark) lands grainCentre samples after the read point.
// Parts that would fall before the read point are too late to be heard and are left out.
void PitchShifter::addGrainToOutput (double grainCentre, bool withLeftHalf)
{
    auto& s = *state;
    const auto ringSize = (int) s.output.size();
    const auto firstRight = (int) std::ceil (grainCentre) - s.grainFirst;
    // The samples whose offsets lie inside the ring.
    const auto from = std::max (withLeftHalf ? 0 : firstRight, -s.grainFirst);
    const auto to = std::min (s.grainCount, ringSize - s.grainFirst);
    const auto* grain = s.grainOutput.data();
    auto* ring = s.output.data();
    if (from >= to)
        return;
    // In at most two runs, split where the ring wraps.
    const auto mask = (std::uint64_t) ringSize - 1;
    const auto firstSlot = (int) ((std::uint64_t) (s.readCount + s.grainFirst + from) & mask);
    const auto beforeWrap = std::min (to - from, ringSize - firstSlot);
    const auto add = [] (float* __restrict destination, const float* __restrict source, int length)
    {
        for (int i = 0; i < length; ++i)
            destination[i] += source[i];
    };
    add (ring + firstSlot, grain + from, beforeWrap);
    add (ring, grain + from + beforeWrap, to - from - beforeWrap);
}

// A voice that starts during the return takes the nearer of the two delays.
void PitchShifter::finishReturn()
{
    auto& s = *state;
    if (s.returnCounter >= 0 && 2 * s.returnCounter >= s.returnLength)
        s.dryOffset = 0;
    if (s.returnCounter >= s.returnLength)
        s.dryOffset = 0;
    s.returnCounter = -1;
}

void PitchShifter::addCrossfade (int dryPosition, bool grainsIn, int counter, int length)
{
    auto& s = *state;
    // The list is bounded: when full, the oldest fade gives way to the newest transition.
    if (s.numCrossfades == crossfadeCapacity)
    {
        std::move (s.crossfades.begin() + 1, s.crossfades.end(), s.crossfades.begin());
        --s.numCrossfades;
    }
    s.crossfades[(size_t) s.numCrossfades++] = { dryPosition, grainsIn, counter, std::max (1, length) };
}

// The crossfades' share of the output sample value (the grains there so far).
float PitchShifter::mixCrossfades (float value)
{
    auto& s = *state;
    int kept = 0;
    for (int i = 0; i < s.numCrossfades; ++i)
    {
        auto fade = s.crossfades[(size_t) i];
        const auto k = fade.counter++;
        float dryWeight;
        if (k >= 1)
        {
            const auto phase = 0.5f * (float) k / (float) fade.length + (fade.grainsIn ? 0.5f : 0.0f);
            dryWeight = 1.0f - 2.0f * std::abs (0.5f - phase);
        }
        else
        {
            dryWeight = fade.grainsIn ? 1.0f : 0.0f;
        }
        if (fade.grainsIn)
            value *= 1.0f - dryWeight;
        value += dryWeight * s.historyAt (fade.dryPosition);
        if (fade.counter < fade.length)
            s.crossfades[(size_t) kept++] = fade;
    }
    s.numCrossfades = kept;
    return value;
}

// Out of the voice the plain path returns to no delay, crossfaded over 10 ms, so the next
// onset is on time.
float PitchShifter::mixReturn (float value)
{
    auto& s = *state;
    if (s.returnCounter < 0)
        s.returnCounter = 0;
    const auto phase = (float) s.returnCounter / (float) s.returnLength;
    const auto toNone = 0.5f - 0.5f * std::cos (pi * phase);
    value += (1.0f - toNone) * s.historyAt (s.dryOffset) + toNone * s.historyAt (0);
    if (++s.returnCounter >= s.returnLength)
        finishReturn();
    return value;
}

} // namespace ZELaudio
