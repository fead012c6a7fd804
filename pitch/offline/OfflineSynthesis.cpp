#include "pitch/offline/OfflineTunerImpl.h"

#include <algorithm>
#include <cmath>

// Grain placement at the corrected period, the plain shifted path for unvoiced parts,
// the crossfade between them by the voiced share, and the level match.
namespace ZELaudio
{
namespace
{
constexpr float halfPi = 1.57079632679489661923f;
const float cosineOfHalfPi = std::cos (halfPi);
} // namespace

float OfflineTuner::Impl::synthesize (std::optional<float> targetPitch, float formantShift, float formantPreservation,
                                      bool shifting, float shift, float formantFollow, float wetGain, float levelMatch)
{
    if (grainCountdown == 0 && activeValid)
    {
        const auto& record = recordAt (0);
        const auto P0 = ageOf (record.first.older) - ageOf (record.first.newer) + 1;
        const auto corrected = targetPitch.has_value() && record.first.voiced;

        auto T = P0;
        if (corrected)
            T = roundResynthesisPeriod (sampleRate
                                        / (std::pow (2.0f, (shift + *targetPitch - 69.0f) / 12.0f) * reference));

        // Grain length between the source period (formants kept) and the target period.
        const auto f = formantPreservation;
        auto G = ((float) T / (float) P0) * (1.0f - f) * (float) T + f * (float) T;
        const auto grainShift = formantShift + ((shifting && corrected) ? shift * formantFollow : 0.0f);
        if (grainShift != 0.0f)
        {
            const auto grainPitch = 12.0f * std::log2 (sampleRate / std::round (G) / reference) + 69.0f;
            G = (float) roundResynthesisPeriod (
                sampleRate / (std::pow (2.0f, (grainPitch + grainShift - 69.0f) / 12.0f) * reference));
        }

        const auto build = ! shifting || corrected;
        if (previousGrainBuilt)
            overlapAddGrain (savedTail.data(), savedTailLength, longestPeriod);
        if (build)
        {
            buildGrain ((float) T / G);
            const auto P1 = ageOf (record.second.older) - ageOf (record.second.newer) + 1;
            overlapAddGrain (grainOutput.data(), P0, T - P0 + longestPeriod);
            std::copy (grainOutput.begin() + P0, grainOutput.begin() + P0 + P1, savedTail.begin());
            savedTailLength = P1;
        }
        previousGrainBuilt = build;

        if (shifting)
            extendVoicedCount (longestPeriod + outputCounter, T, build);
        grainCountdown = T;
    }
    else if (grainCountdown == 0)
    {
        grainCountdown = 1;
    }

    --grainCountdown;
    const auto voiced = outputRing.at (outputCounter);
    outputRing.at (outputCounter) = 0.0f;

    auto result = voiced;
    if (shifting)
    {
        const auto v = getVoicedFraction (outputCounter);
        const auto u = readShiftedSample (shiftRatio, longestPeriod + synthesisLag + detectorLatency, v);
        if (v > 0.99f)
            voicedPower += (voiced * voiced - voicedPower) * c100;
        shiftedPower += (u * u - shiftedPower) * c20;

        if (outputCounter % 16 == 0)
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

void OfflineTuner::Impl::buildGrain (float ratio)
{
    // Two periods read forward in time from the input history; with a next pair each value
    // is blended with the next pair's at the same relative place.
    const auto& active = recordAt (0);
    const auto* next = nextValid ? &recordAt (1) : nullptr;
    const auto t = crossfade;

    auto length = 0;
    for (const auto whichMark : { &GrainRecord::first, &GrainRecord::second })
    {
        const auto& mark = active.*whichMark;
        const auto older = ageOf (mark.older);
        const auto span = older - ageOf (mark.newer);
        const auto count = span + 1;
        const auto* nextMark = next != nullptr ? &((*next).*whichMark) : nullptr;
        const auto nextOlder = nextMark != nullptr ? ageOf (nextMark->older) : 0;
        const auto nextSpan = nextMark != nullptr ? nextOlder - ageOf (nextMark->newer) : 0;
        // 64-bit products: a long span times i passes the int range.
        for (int i = 0; i < count; ++i)
        {
            auto value = inputAtAge ((float) older - (float) ((std::int64_t) span * i) / (float) span);
            if (nextMark != nullptr)
            {
                const auto nextValue =
                    inputAtAge ((float) nextOlder - (float) ((std::int64_t) nextSpan * i) / (float) span);
                value = (1.0f - t) * value + t * nextValue;
            }
            grainInput[(size_t) (length + i)] = value;
        }
        length += count;
    }

    const auto P0 = ageOf (active.first.older) - ageOf (active.first.newer) + 1;
    grainShaper.shape (grainInput.data(), P0, length - P0, ratio, (float) P0, grainOutput.data());
}

void OfflineTuner::Impl::overlapAddGrain (const float* samples, int count, int offset) noexcept
{
    const auto ringSize = outputRing.size();
    for (int i = 0; i < count; ++i)
    {
        const auto position = offset + i;
        if (position >= 0 && position < ringSize)
            outputRing.at (outputCounter + position) += samples[i];
    }
}

float OfflineTuner::Impl::readShiftedSample (float ratio, int delay, float voicedHere) noexcept
{
    const auto unvoicedAllowed = voicedHere < 0.9999f;
    if (std::abs (ratio - 1.0f) < 0.0001f)
        return unvoicedAllowed ? filteredAtAge ((float) delay) : 0.0f;

    // Two taps half a cycle apart sweep the delay by one tap cycle L, each weighted by a
    // half sine; where the voice is, the taps fade out.
    phase -= (ratio - 1.0f) / (float) tapCycle;
    phase -= std::floor (phase);
    if (phase >= 1.0f)
        phase = 0.0f;
    if (! unvoicedAllowed)
        return 0.0f;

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
        auto g = 1.0f - getVoicedFraction (outputCounter - std::lround (offset));
        if (unvoicedHere > 0.02f)
            g = std::min (g / unvoicedHere, 1.0f);
        if (g > 0.001f)
            sum += g * weight * filteredAtAge ((float) delay + offset);
    }
    return sum;
}

float OfflineTuner::Impl::getVoicedFraction (std::int64_t position) const noexcept
{
    if (voicedWritten == 0)
        return 0.0f;

    // The entry before the oldest usable one must still be in the ring.
    const auto oldest = std::max<std::int64_t> (0, voicedWritten - voicedTotals.size() + 1);
    const auto hi = std::min (position + voicedRadius, voicedWritten - 1);
    const auto lo = std::max (position - voicedRadius, oldest);
    if (hi < lo)
        return 0.0f;
    const auto before = lo == 0 ? 0 : voicedTotals.at (lo - 1);
    return (float) (voicedTotals.at (hi) - before) / (float) (2 * voicedRadius + 1);
}

void OfflineTuner::Impl::extendVoicedCount (std::int64_t end, int positions, bool voiced) noexcept
{
    if (end - voicedWritten > voicedTotals.size())
        voicedWritten = end - voicedTotals.size();
    while (voicedWritten < end)
        voicedTotals.at (voicedWritten++) = voicedTotal;

    for (int i = 0; i < positions; ++i)
    {
        voicedTotal += voiced ? 1 : 0;
        voicedTotals.at (voicedWritten++) = voicedTotal;
    }
}

float OfflineTuner::Impl::inputAtAge (float age) const noexcept
{
    const auto whole = std::floor (age);
    const auto fraction = age - whole;
    const auto index = now - detectorLatency - (std::int64_t) whole;
    const auto newer = inputHistory.at (index);
    return fraction == 0.0f ? newer : newer + (inputHistory.at (index - 1) - newer) * fraction;
}

float OfflineTuner::Impl::filteredAtAge (float age) const noexcept
{
    const auto whole = std::floor (age);
    const auto fraction = age - whole;
    const auto index = now - (std::int64_t) whole;
    const auto newer = filteredHistory.at (index);
    return fraction == 0.0f ? newer : newer + (filteredHistory.at (index - 1) - newer) * fraction;
}
} // namespace ZELaudio
