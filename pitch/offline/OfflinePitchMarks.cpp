#include "pitch/offline/OfflineTunerImpl.h"

#include "pitch/PeriodRefinement.h"

#include <algorithm>
#include <cmath>

// The period map, the pitch marks placed from it 3M behind the analysis point, and the
// choice of the grain pair that reaches the synthesis lag 4M.
namespace ZELaudio
{
namespace
{
constexpr int unvoicedMarkLength = 100;
constexpr int refineInterval = 64;
} // namespace

void OfflineTuner::Impl::updatePitchMarks (std::optional<int> period, bool shifting, bool resynthesis)
{
    // Marks and records age with `now`.
    const auto* twin = markTwin;
    if (twin != nullptr && twin->now == now && twin->track.marksAt == now && ! twin->marksStale
        && twin->track.marksShifting == shifting && twin->track.marksResynthesis == resynthesis)
    {
        if (twin->recordMadeAt == now)
            pushRecord (twin->recordMade);
        track.marksAt = now;
        marksStale = true;
        selectActivePair (shifting);
        return;
    }
    if (marksStale)
        clearMarkState(); // out of step within a block: the map starts afresh

    track.marksAt = now;
    track.marksShifting = shifting;
    track.marksResynthesis = resynthesis;
    updatePeriodMap (period, shifting);

    // Marks follow one another a (fractional) period apart: a mark is due once the
    // countdown has run out, and begins the part of a sample before now that it overran.
    if (track.markCountdown <= 0.0)
        placeMark (resynthesis);

    track.markCountdown -= 1.0;
    periodMap.at (now) = 0.0f;
    selectActivePair (shifting);
}

void OfflineTuner::Impl::placeMark (bool resynthesis)
{
    auto q = periodMap.at (now - markLag);
    if (resynthesis && q == 0.0f && track.previousMarkPeriod != 0.0f)
        q = bridgeGap (track.previousMarkPeriod);
    track.previousMarkPeriod = q;
    appendMark (q);
    track.markCountdown += q != 0.0f ? (double) q : (double) unvoicedMarkLength;
}

void OfflineTuner::Impl::updatePeriodMap (std::optional<int> period, bool shifting)
{
    if (period)
    {
        const auto P = *period;
        // The refinement follows the voice a few times per period.
        if (P != track.refinedFor || ++track.samplesSinceRefined >= refineInterval)
        {
            track.lastRefined = refinePeriod (P);
            track.refinedFor = P;
            track.samplesSinceRefined = 0;
        }
        if (! track.previousHadPeriod)
            backfillPeriods (P, track.lastRefined);
        periodMap.at (now - P) = track.lastRefined;
        periodMap.at (now - 2 * P) = track.lastRefined;
        periodMap.at (now - 1) = track.lastRefined;
        track.lastPeriod = P;
        track.samplesSinceLast = 0;
    }
    else if (shifting && track.lastPeriod)
    {
        continueLastPeriod();
    }
    track.previousHadPeriod = period.has_value();
}

void OfflineTuner::Impl::continueLastPeriod()
{
    // The detector let go, but while the voice keeps repeating its last period the map
    // goes on, a period at a time, for at most 0.1 s.
    const auto Q = *track.lastPeriod;
    if (++track.samplesSinceLast % Q == 0)
    {
        if (track.samplesSinceLast > gapDropSamples || ! periodsCorrelate (Q + 1, 1, Q))
        {
            track.lastPeriod.reset();
        }
        else
        {
            for (int offset = 1; offset <= Q; ++offset)
                if (periodMap.at (now - offset) == 0.0f)
                    periodMap.at (now - offset) = track.lastRefined;
        }
    }
}

void OfflineTuner::Impl::backfillPeriods (int period, float refined)
{
    // A voice that was found late: earlier periods that repeat the one after them get
    // the new period too, back to the mark lag or the first known entry.
    const auto P = period;
    for (int steps = 0; (std::int64_t) (steps + 3) * P + 1 <= markLag; ++steps)
    {
        const auto newest = (steps + 2) * P + 1;
        if (periodMap.at (now - newest) != 0.0f || ! periodsCorrelate (newest - P, newest, P))
            break;
        for (int offset = newest; offset < newest + P; ++offset)
            if (periodMap.at (now - offset) == 0.0f)
                periodMap.at (now - offset) = refined;
    }
}

bool OfflineTuner::Impl::periodsCorrelate (int ageA, int ageB, int period) const noexcept
{
    // b is the period that would be filled: it must carry signal of its own.
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int k = 0; k < period; ++k)
    {
        const auto a = (double) analysisAtAge (ageA + k);
        const auto b = (double) analysisAtAge (ageB + k);
        ab += a * b;
        aa += a * a;
        bb += b * b;
    }
    return bb > (double) period * 1.0e-6 && ab >= 0.5 * std::sqrt (aa * bb);
}

float OfflineTuner::Impl::bridgeGap (float previousPeriod)
{
    // A short unvoiced gap between two similar periods that keeps the voice's power is
    // filled with periods moving linearly from the one before to the one after.
    const auto Q = previousPeriod;
    auto gap = 0;
    auto after = 0.0f;
    for (int j = 1; j <= bridgeSearch; ++j)
    {
        const auto value = periodMap.at (now - (markLag - j));
        if (value != 0.0f)
        {
            after = value;
            gap = j;
            break;
        }
    }
    if (after == 0.0f || std::max (Q, after) > 1.5f * std::min (Q, after))
        return 0.0f;

    double gapPower = 0.0, voicePower = 0.0;
    for (int age = markLag - gap + 1; age <= markLag; ++age)
        gapPower += (double) analysisAtAge (age) * analysisAtAge (age);
    const auto wholeQ = (int) std::lround (Q);
    for (int age = markLag + 1; age <= markLag + wholeQ; ++age)
        voicePower += (double) analysisAtAge (age) * analysisAtAge (age);
    if (gapPower / gap < 0.09 * (voicePower / wholeQ))
        return 0.0f;

    for (int j = 1; j <= gap; ++j)
        periodMap.at (now - (markLag - j + 1)) = Q + (float) ((double) (after - Q) * j / (gap + 1));
    return periodMap.at (now - markLag);
}

void OfflineTuner::Impl::appendMark (float period)
{
    const auto length = period != 0.0f ? (double) period : (double) unvoicedMarkLength;
    const Mark mark { (double) (now - (markLag - 1)) + track.markCountdown, length, period != 0.0f };
    if (track.pendingMark)
    {
        recordMade = { *track.pendingMark, mark, ! (track.pendingMark->voiced && mark.voiced) };
        recordMadeAt = now;
        pushRecord (recordMade);
    }
    track.pendingMark = mark;
}

void OfflineTuner::Impl::pushRecord (const GrainRecord& record) noexcept
{
    if (recordCount == (int) records.size())
    {
        // Only when grain periods far outlast the marks: the oldest pair goes.
        ++recordHead;
        --recordCount;
        activeValid = recordCount > 0 && ageOf (recordAt (0).first.older) >= synthesisLag;
    }
    recordAt (recordCount) = record;
    ++recordCount;
}

void OfflineTuner::Impl::scanForActivePair() noexcept
{
    auto active = -1;
    for (int i = 0; i < recordCount; ++i)
    {
        auto& record = recordAt (i);
        if (ageOf (record.first.older) < synthesisLag)
            break;
        active = i;
        if (record.unvoiced)
        {
            // An unvoiced pair serves one grain before the scan may pass it.
            if (grainCountdown <= 0.0)
                record.unvoiced = false;
            break;
        }
    }
    if (active >= 0)
    {
        recordHead += (std::uint64_t) active;
        recordCount -= active;
        activeValid = true;
    }
}

OfflineTuner::Impl::NextPair OfflineTuner::Impl::nextPair() const noexcept
{
    if (! activeValid || ! pairShifting || recordCount < 2)
        return {};

    const auto& current = recordAt (0);
    const auto& following = recordAt (1);
    if (! (current.first.voiced && current.second.voiced && following.first.voiced && following.second.voiced))
        return {};
    const auto a0 = ageOf (current.first.older);
    return { true, std::clamp ((float) ((a0 - synthesisLag) / current.first.length), 0.0f, 1.0f) };
}

float OfflineTuner::Impl::newPitchOfPeriod (double period) noexcept
{
    pitchPeriod = period;
    periodPitch = (float) (12.0 * std::log2 ((double) sampleRate / period / (double) reference) + 69.0);
    return periodPitch;
}

double OfflineTuner::Impl::clampedPeriod (double period, double longest) const noexcept
{
    longest = std::max (longest, 2.0);
    if (! std::isfinite (period))
        return longest;
    return std::clamp (period, 2.0, longest);
}

// The detector's period refined to a fraction of a sample.
float OfflineTuner::Impl::refinePeriod (int period) noexcept
{
    // The refinement reads ages 0 to 2 x period + 1: taken out of the ring in one piece.
    const auto count = 2 * period + 2;
    analysisHistory.copyOut (now - detectorLatency - (count - 1), count, refineWindow.data());
    const auto* newest = refineWindow.data() + (count - 1);
    return (float) refinePeriodInWindow (newest, period, maxPeriod, 0.25);
}
} // namespace ZELaudio
