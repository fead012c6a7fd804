#include "pitch/offline/OfflineTunerImpl.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_OFFLINE_SYNTHESIS_SSE 1
#else
#define ZEL_OFFLINE_SYNTHESIS_SSE 0
#endif

// Grain placement at the corrected period, the plain shifted path for unvoiced parts,
// the crossfade between them by the voiced share, and the level match.
namespace ZELaudio
{
namespace
{
constexpr float halfPi = 1.57079632679489661923f;
const float cosineOfHalfPi = std::cos (halfPi);

// std::lround for |value| below 2^22, without the library call.
long roundHalfAway (float value) noexcept
{
    const auto whole = (long) value;
    const auto rest = value - (float) whole; // exact
    return whole + (rest >= 0.5f ? 1 : (rest <= -0.5f ? -1 : 0));
}

#if ZEL_OFFLINE_SYNTHESIS_SSE
// Four history samples at the ages markAge - (offset + lane - centre), each read between its
// two neighbours as inputAtAge reads one: the same double and float operations per lane.
// newestIndex: the history position of age 0. Ages must lie within +-2^30.
class FourAgeReader
{
public:
    // offset + lane - centre of the four lanes, two per half; positions: offset + lane.
    struct FromMark
    {
        __m128d low, high;
    };

    FourAgeReader (const OfflineRing<float>& ring, std::int64_t newestIndex, double centreToUse)
        : samples (ring.data()),
          mask ((int) ring.getMask()),
          newest (_mm_set1_epi32 ((int) (std::uint32_t) ((std::uint64_t) newestIndex & ring.getMask()))),
          indexMask (_mm_set1_epi32 ((int) ring.getMask())),
          centre (_mm_set1_pd (centreToUse))
    {
    }

    FromMark fromMark (__m128d lowPositions, __m128d highPositions) const noexcept
    {
        return { _mm_sub_pd (lowPositions, centre), _mm_sub_pd (highPositions, centre) };
    }

    __m128 read (double markAge, const FromMark& offsets) const noexcept
    {
        const auto age = _mm_set1_pd (markAge);
        __m128 fractions[2];
        __m128i wholes[2];
        for (int half = 0; half < 2; ++half)
        {
            const auto at = _mm_sub_pd (age, half == 0 ? offsets.low : offsets.high);
            // floor: truncation, one less where that rounded a negative age up.
            const auto truncated = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (at));
            const auto whole = _mm_sub_pd (truncated, _mm_and_pd (_mm_cmpgt_pd (truncated, at), _mm_set1_pd (1.0)));
            fractions[half] = _mm_cvtpd_ps (_mm_sub_pd (at, whole));
            wholes[half] = _mm_cvttpd_epi32 (whole);
        }
        const auto fraction = _mm_movelh_ps (fractions[0], fractions[1]);
        const auto index = _mm_and_si128 (_mm_sub_epi32 (newest, _mm_unpacklo_epi64 (wholes[0], wholes[1])), indexMask);

        // Four neighbours in one run (index0 + lane, away from the ring's ends): plain loads.
        const auto index0 = _mm_cvtsi128_si32 (index);
        const auto run = _mm_add_epi32 (_mm_shuffle_epi32 (index, 0), _mm_set_epi32 (3, 2, 1, 0));
        __m128 newer, older;
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (index, run)) == 0xffff && index0 >= 1 && index0 + 3 <= mask)
        {
            newer = _mm_loadu_ps (samples + index0);
            older = _mm_loadu_ps (samples + index0 - 1);
        }
        else
        {
            alignas (16) int indices[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (indices), index);
            newer = _mm_set_ps (samples[indices[3]], samples[indices[2]], samples[indices[1]], samples[indices[0]]);
            older = _mm_set_ps (samples[(indices[3] - 1) & mask], samples[(indices[2] - 1) & mask],
                                samples[(indices[1] - 1) & mask], samples[(indices[0] - 1) & mask]);
        }
        const auto between = _mm_add_ps (newer, _mm_mul_ps (_mm_sub_ps (older, newer), fraction));
        const auto exact = _mm_cmpeq_ps (fraction, _mm_setzero_ps());
        return _mm_or_ps (_mm_and_ps (exact, newer), _mm_andnot_ps (exact, between));
    }

private:
    const float* samples;
    int mask;
    __m128i newest, indexMask;
    __m128d centre;
};
#endif
} // namespace

// Reads of the shifted path, a few per sample.
inline std::int64_t OfflineTuner::Impl::soundingBetween (int newestAge, int oldestAge) const noexcept
{
    const auto newest = now - newestAge, before = now - oldestAge - 1;
    if (newest < 0)
        return 0;
    return (std::uint32_t) (soundingTotals.at (newest) - (before < 0 ? 0u : soundingTotals.at (before)));
}

inline float OfflineTuner::Impl::getVoicedFraction (std::int64_t position) const noexcept
{
    // Most reads: the whole window is written and still in the ring.
    const auto low = position - voicedRadius, high = position + voicedRadius;
    if (low > 0 && high < voicedWritten && low > voicedWritten - voicedTotals.size())
        return (float) (std::int64_t) (std::uint32_t) (voicedTotals.at (high) - voicedTotals.at (low - 1)) / voicedSpan;

    if (voicedWritten == 0)
        return 0.0f;

    // The entry before the oldest usable one must still be in the ring.
    const auto oldest = std::max<std::int64_t> (0, voicedWritten - voicedTotals.size() + 1);
    const auto hi = std::min (position + voicedRadius, voicedWritten - 1);
    const auto lo = std::max (position - voicedRadius, oldest);
    if (hi < lo)
        return 0.0f;
    const auto before = lo == 0 ? 0u : voicedTotals.at (lo - 1);
    return (float) (std::int64_t) (std::uint32_t) (voicedTotals.at (hi) - before) / voicedSpan;
}

inline float OfflineTuner::Impl::filteredAtAge (float age) const noexcept
{
    const auto whole = std::floor (age);
    const auto fraction = age - whole;
    const auto index = now - (std::int64_t) whole;
    const auto newer = filteredHistory.at (index);
    return fraction == 0.0f ? newer : newer + (filteredHistory.at (index - 1) - newer) * fraction;
}

float OfflineTuner::Impl::synthesize (const std::optional<float>& targetPitch, float formantShift,
                                      float formantPreservation, bool shifting, float shift, float formantFollow,
                                      float wetGain, float levelMatch)
{
    // Grains follow one another a (fractional) grain period apart: one is due once the
    // countdown has run out, and its centre lands the part of a sample earlier that the
    // countdown overran.
    if (grainCountdown <= 0.0 && marks->activeValid)
        placeGrain (targetPitch, formantShift, formantPreservation, shifting, shift, formantFollow);
    else if (grainCountdown <= 0.0)
        grainCountdown = 1.0;

    grainCountdown -= 1.0;
    const auto voiced = outputRing.at (outputCounter);
    outputRing.at (outputCounter) = 0.0f;

    auto result = voiced;
    if (shifting)
    {
        const auto v = getVoicedFraction (outputCounter);
        const auto u = readShiftedSample (shiftedDelay, v);
        if (tapsHeld)
        {
            // Silence all around: the level match starts afresh with the next sound, so
            // an onset is not lowered by the level of the voice before the pause.
            voicedPower = shiftedPower = 0.0f;
            targetGain = smoothedGain = 1.0f;
        }
        if (v > 0.99f)
            voicedPower += (voiced * voiced - voicedPower) * c100;
        shiftedPower += (u * u - shiftedPower) * c20;

        if ((outputCounter & 15) == 0) // outputCounter counts up from 0
        {
            targetGain = 1.0f;
            if (levelMatch > 0.0f && voicedPower > 1.0e-9f && shiftedPower > 1.0e-12f)
            {
                const auto dropDb =
                    std::clamp ((-12.0f - 10.0f * std::log10 (shiftedPower / voicedPower)) * 3.0f, 0.0f, 30.0f);
                targetGain = std::pow (10.0f, -levelMatch * dropDb / 20.0f);
            }
        }
        smoothedGain += (targetGain - smoothedGain) * c15;
        // Most samples lie wholly inside or outside the voice: no trigonometry there.
        const auto shiftedWeight = v <= 0.0f ? 1.0f : (v >= 1.0f ? cosineOfHalfPi : std::cos (v * halfPi));
        const auto voicedWeight = v <= 0.0f ? 0.0f : (v >= 1.0f ? 1.0f : std::sin (v * halfPi));
        result = shiftedWeight * wetGain * smoothedGain * u + voicedWeight * voiced;
    }

    ++outputCounter;
    return result;
}

// A grain at the active pair, due now (out of the per-sample path).
void OfflineTuner::Impl::placeGrain (const std::optional<float>& targetPitch, float formantShift,
                                     float formantPreservation, bool shifting, float shift, float formantFollow)
{
    const auto& m = *marks;
    const auto& record = m.recordAt (0);
    const auto P0 = record.first.length;
    const auto corrected = targetPitch.has_value() && record.first.voiced;

    auto T = P0;
    if (corrected)
        // A grain's second half is placed with the next grain, at most this far ahead.
        T = clampedPeriod ((double) sampleRate
                               / (std::pow (2.0, (double) (shift + *targetPitch - 69.0f) / 12.0) * (double) reference),
                           P0 + (double) longestPeriod - 1.0);

    // Grain length between the source period (formants kept) and the target period.
    const auto f = (double) formantPreservation;
    auto G = (T / P0) * (1.0 - f) * T + f * T;
    const auto grainShift = formantShift + ((shifting && corrected) ? shift * formantFollow : 0.0f);
    if (grainShift != 0.0f)
    {
        const auto grainPitch = 12.0 * std::log2 ((double) sampleRate / std::round (clampedPeriod (G, 1.0e6))
                                                  / (double) reference)
                                + 69.0;
        G = std::round (clampedPeriod ((double) sampleRate
                                           / (std::pow (2.0, (grainPitch + grainShift - 69.0) / 12.0)
                                              * (double) reference),
                                       1.0e6));
    }

    const auto build = ! shifting || corrected;
    if (previousGrainBuilt)
        overlapAddGrain (savedTail.data(), savedTailLength, (int) (savedTailStart - outputCounter));
    if (build)
    {
        // The grain lands where the unshifted one would, whatever its period, so the
        // voice keeps the reported delay; of the pair about to be used and the one
        // after it, the one whose centre belongs nearest that place is taken. A grain
        // at the source period goes exactly where its centre belongs.
        const auto placeOf = [this] (const GrainRecord& r)
        { return (double) (synthesisLag + longestPeriod) - ageOf (r.second.older); };
        auto centre = P0 + (double) longestPeriod + grainCountdown;
        auto source = 0;
        if (! corrected)
        {
            const auto exact = placeOf (record);
            grainCountdown += exact - centre;
            centre = exact;
        }
        else if (m.recordCount >= 2)
        {
            const auto& following = m.recordAt (1);
            if (following.first.voiced && following.second.voiced && record.second.voiced
                && std::abs (placeOf (following) - centre) < std::abs (placeOf (record) - centre))
                source = 1;
        }
        const auto first = buildGrain (centre, (float) (T / G), source);
        // The part before the centre now, the rest with the next grain.
        const auto split = std::clamp ((int) std::ceil (centre) - first, 0, grainCount);
        overlapAddGrain (grainOutput.data(), split, first);
        std::copy (grainOutput.begin() + split, grainOutput.begin() + grainCount, savedTail.begin());
        savedTailLength = grainCount - split;
        savedTailStart = outputCounter + first + split;
    }
    previousGrainBuilt = build;

    const auto samplesToNext = std::max (1, (int) std::ceil (grainCountdown + T));
    if (shifting)
        extendVoicedCount (longestPeriod + outputCounter, samplesToNext, build);
    grainCountdown += T;
}

int OfflineTuner::Impl::buildGrain (double centre, float ratio, int source)
{
    // Two periods around the pair's centre mark, sampled on the output grid: output offset
    // o reads the input o - centre from the mark, between samples. With a next pair each
    // value is blended with the next pair's at the same relative place.
    const auto& m = *marks;
    const auto& active = m.recordAt (source);
    const auto following = m.nextPair();
    const auto* next = following.valid && source == 0 ? &m.recordAt (1) : nullptr;
    const auto t = following.crossfade;
    const auto left = active.first.length, right = active.second.length;
    const auto first = (int) std::ceil (centre - left);
    const auto count = std::min ((int) std::ceil (centre + right) - first, (int) grainInput.size());
    const auto markAge = ageOf (active.second.older);
    const auto nextMarkAge = next != nullptr ? ageOf (next->second.older) : 0.0;
    auto i = 0;
#if ZEL_OFFLINE_SYNTHESIS_SSE
    // Ages fall by about one sample per output sample, from markAge + centre - first on.
    constexpr double reach = 1073741824.0;
    const auto youngest = std::min (markAge, next != nullptr ? nextMarkAge : markAge) + centre - (double) (first + count);
    const auto oldest = std::max (markAge, next != nullptr ? nextMarkAge : markAge) + centre - (double) first;
    if (youngest > -reach && oldest < reach)
    {
        const FourAgeReader reader (inputHistory, now - detectorLatency, centre);
        const auto keep = _mm_set1_ps (1.0f - t), take = _mm_set1_ps (t);
        // Whole positions first + i + lane, stepped by 4 (exact in double).
        auto low = _mm_set_pd ((double) first + 1.0, (double) first);
        auto high = _mm_set_pd ((double) first + 3.0, (double) first + 2.0);
        const auto step = _mm_set1_pd (4.0);
        for (; i + 4 <= count; i += 4)
        {
            const auto offsets = reader.fromMark (low, high);
            auto value = reader.read (markAge, offsets);
            if (next != nullptr)
                value = _mm_add_ps (_mm_mul_ps (keep, value), _mm_mul_ps (take, reader.read (nextMarkAge, offsets)));
            _mm_storeu_ps (grainInput.data() + i, value);
            low = _mm_add_pd (low, step);
            high = _mm_add_pd (high, step);
        }
    }
#endif
    for (; i < count; ++i)
    {
        const auto fromMark = (double) (first + i) - centre;
        auto value = inputAtAge (markAge - fromMark);
        if (next != nullptr)
            value = (1.0f - t) * value + t * inputAtAge (nextMarkAge - fromMark);
        grainInput[(size_t) i] = value;
    }

    grainShaper.shapeAround (grainInput.data(), count, centre - (double) first, left, right, ratio, (float) left,
                             grainOutput.data());
    grainCount = count;
    return first;
}

void OfflineTuner::Impl::overlapAddGrain (const float* samples, int count, int offset) noexcept
{
    // The samples that land within the ring ahead of the output counter, in at most two runs.
    const auto ringSize = outputRing.size();
    auto i = std::max (0, -offset);
    const auto end = std::min (count, ringSize - offset);
    auto* ring = outputRing.data();
    const auto mask = (int) outputRing.getMask();
    while (i < end)
    {
        const auto start = (int) ((std::uint64_t) (outputCounter + offset + i) & (std::uint64_t) mask);
        const auto run = std::min (end - i, ringSize - start);
        for (int k = 0; k < run; ++k)
            ring[start + k] += samples[i + k];
        i += run;
    }
}

float OfflineTuner::Impl::readShiftedSample (int delay, float voicedHere) noexcept
{
    const auto unvoicedAllowed = voicedHere < 0.9999f;
    if (unityShift)
        return unvoicedAllowed ? filteredAtAge ((float) delay) : 0.0f;

    // Two taps half a cycle apart sweep the delay by one tap cycle L, each weighted by a
    // half sine; where the voice is, the taps fade out.
    // Where all the taps can reach is silent, they wait at the centre tap, so that sound
    // after silence starts at the plain delay (a click lands at the reported latency).
    const auto halfCycle = tapCycle / 2;
    if (! tapsHeld && soundingBetween (delay - halfCycle, delay + halfCycle) == 0)
        tapsHeld = true;
    else if (tapsHeld && soundingBetween (delay, delay + halfCycle) > 0)
        tapsHeld = false;

    if (tapsHeld)
    {
        phase = 0.5f;
    }
    else
    {
        phase -= phaseStep;
        phase -= std::floor (phase);
        if (phase >= 1.0f)
            phase = 0.0f;
    }
    if (! unvoicedAllowed)
        return 0.0f;
    return readShiftedTaps (delay, voicedHere);
}

float OfflineTuner::Impl::readShiftedTaps (int delay, float voicedHere) noexcept
{
    const auto unvoicedHere = 1.0f - voicedHere;
    auto sum = 0.0f;
    for (const auto tapPhase : { phase, phase + 0.5f - std::floor (phase + 0.5f) })
    {
        const auto x = tapPhase * 1024.0f;
        const auto index = std::min ((int) x, 1023);
        const auto fraction = x - (float) index;
        const auto weight =
            sineTable[(size_t) index] + (sineTable[(size_t) index + 1] - sineTable[(size_t) index]) * fraction;

        const auto offset = (tapPhase - 0.5f) * (float) tapCycle;
        auto g = 1.0f - getVoicedFraction (outputCounter - roundHalfAway (offset));
        if (unvoicedHere > 0.02f)
            g = std::min (g / unvoicedHere, 1.0f);
        if (g > 0.001f)
            sum += g * weight * filteredAtAge ((float) delay + offset);
    }
    return sum;
}

void OfflineTuner::Impl::extendVoicedCount (std::int64_t end, int positions, bool voiced) noexcept
{
    if (end - voicedWritten > voicedTotals.size())
        voicedWritten = end - voicedTotals.size();
    while (voicedWritten < end)
        voicedTotals.at (voicedWritten++) = voicedTotal;

    for (int i = 0; i < positions; ++i)
    {
        voicedTotal += voiced ? 1u : 0u;
        voicedTotals.at (voicedWritten++) = voicedTotal;
    }
}

float OfflineTuner::Impl::inputAtAge (double age) const noexcept
{
    const auto whole = std::floor (age);
    const auto fraction = (float) (age - whole);
    const auto index = now - detectorLatency - (std::int64_t) whole;
    const auto newer = inputHistory.at (index);
    return fraction == 0.0f ? newer : newer + (inputHistory.at (index - 1) - newer) * fraction;
}
} // namespace ZELaudio
