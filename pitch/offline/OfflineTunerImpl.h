#pragma once

#include "pitch/IntegerConversion.h"
#include "pitch/offline/OfflineRing.h"
#include "pitch/offline/OfflineTuner.h"
#include "pitch/shift/GrainShaper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// Work done once a grain or so, kept out of the per-sample path's registers.
#if defined(__GNUC__) || defined(__clang__)
#define ZEL_OFFLINE_COLD __attribute__ ((noinline))
#else
#define ZEL_OFFLINE_COLD
#endif

namespace ZELaudio
{
// Resynthesis state of one OfflineTuner. Times are 64-bit sample counts: `now` is the
// index of the newest input sample and, on the mark timeline, of the detector's analysis
// point, so a mark's age is now - its index and its input sample lies detectorLatency
// further back. Output positions count output samples. Every ring is a power of two.
struct OfflineTuner::Impl
{
    // One period on the mark timeline: where it begins (fractional, it follows the voice's
    // period rather than whole samples) and how long it is.
    struct Mark
    {
        double older = 0.0, length = 1.0;
        bool voiced = false;
    };

    // Two consecutive marks: the two periods of one grain.
    struct GrainRecord
    {
        Mark first, second;
        bool unvoiced = false;
    };

    // One section of the shifted path's anti-alias low-pass (transposed direct form II).
    struct LowPassSection
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;

        void design (float w, float alphaDivisor) noexcept;
        void makeIdentity() noexcept;
        float process (float x) noexcept;
    };

    // Rounds a period half away from zero; throws std::invalid_argument unless it is finite
    // and within 1.5 to 10000000.
    static int roundResynthesisPeriod (float period);

    // Throws std::invalid_argument when the longest period or a ring size is out of range.
    Impl (float rate, int maxPeriod, int detectorLatency, float lowestNote, float referenceHz);

    void clear() noexcept;
    // The period map and mark state alone, cleared or taken from a resynthesis built alike.
    void clearMarkState() noexcept;
    void copyMarkStateFrom (const Impl& other) noexcept;
    // Audio thread, between samples: the twin whose marks are taken (nullptr: none).
    void setMarkTwin (const Impl* twin) noexcept;

    // Per sample, in this order (audio thread).
    void writeInput (float input, float analysisInput) noexcept;
    // Redesigns the anti-alias filter when the shift or its amount changed.
    void updateShiftPath (float shift, float antiAliasAmount) noexcept
    {
        if (shift != cachedShift || antiAliasAmount != cachedAntiAlias)
            redesignShiftPath (shift, antiAliasAmount);
    }
    void redesignShiftPath (float shift, float antiAliasAmount) noexcept;
    void updateShiftSteps() noexcept; // of shiftRatio
    void writeFiltered (float input) noexcept;
    void updatePitchMarks (std::optional<int> period, bool shifting, bool resynthesis);
    // Period of the grain being placed, when it counts as analysed pitch.
    std::optional<double> activeVoicedPeriod (bool shifting) const noexcept
    {
        if (! activeValid)
            return std::nullopt;
        const auto& record = records[(size_t) (recordHead & recordMask)];
        if (! record.first.voiced || ! (record.second.voiced || shifting))
            return std::nullopt;
        return record.first.length;
    }
    // MIDI pitch of a period against the build reference (the last one is kept).
    float pitchOfPeriod (double period) noexcept
    {
        return period == pitchPeriod ? periodPitch : newPitchOfPeriod (period);
    }
    float newPitchOfPeriod (double period) noexcept;
    // A period within what the rings can place: at least two samples, at most longest.
    double clampedPeriod (double period, double longest) const noexcept;
    float synthesize (const std::optional<float>& targetPitch, float formantShift, float formantPreservation,
                      bool shifting, float shift, float formantFollow, float wetGain, float levelMatch);
    float delayOutput (float sample, float delaySeconds) noexcept;
    ZEL_OFFLINE_COLD void placeGrain (const std::optional<float>& targetPitch, float formantShift,
                                      float formantPreservation, bool shifting, float shift, float formantFollow);

    // Mark timeline.
    double ageOf (double index) const noexcept { return (double) now - index; }
    void updatePeriodMap (std::optional<int> period, bool shifting);
    // The map's last period carried on while the detector has none.
    ZEL_OFFLINE_COLD void continueLastPeriod();
    // The mark that is due now, from the map 3M back (or a bridged gap).
    ZEL_OFFLINE_COLD void placeMark (bool resynthesis);
    void backfillPeriods (int period, float refined);
    bool periodsCorrelate (int ageA, int ageB, int period) const noexcept;
    // The detector's whole period refined to a fraction of a sample at the analysis point.
    float refinePeriod (int period) noexcept;
    float bridgeGap (float previousPeriod);
    void appendMark (float period);
    void selectActivePair (bool shifting) noexcept
    {
        pairShifting = shifting;
        // Most samples: the active pair (of age synthesisLag or more once chosen) is voiced
        // and the one after it is not yet due, so the scan would stop on it.
        if (activeValid && ! recordAt (0).unvoiced
            && (recordCount < 2 || ageOf (recordAt (1).first.older) < synthesisLag))
            return;
        scanForActivePair();
    }
    // The oldest pair of age synthesisLag or more, or the first unvoiced one of them.
    ZEL_OFFLINE_COLD void scanForActivePair() noexcept;
    // The pair after the active one, when both are voiced and the shift is on, with the
    // crossfade fraction toward it; of the last selectActivePair, at the same sample.
    struct NextPair
    {
        bool valid = false;
        float crossfade = 0.0f;
    };
    NextPair nextPair() const noexcept;
    GrainRecord& recordAt (int i) noexcept { return records[(size_t) ((recordHead + i) & recordMask)]; }
    const GrainRecord& recordAt (int i) const noexcept { return records[(size_t) ((recordHead + i) & recordMask)]; }
    void pushRecord (const GrainRecord& record) noexcept;

    // Grains and output.
    // Samples the grain on the output grid around a fractional centre (output offset);
    // returns the offset of its first sample. source: 0 the active pair, 1 the one after.
    int buildGrain (double centre, float ratio, int source);
    void overlapAddGrain (const float* samples, int count, int offset) noexcept;
    // At the shift ratio of the last redesign; voicedHere: getVoicedFraction (outputCounter).
    float readShiftedSample (int delay, float voicedHere) noexcept;
    // The two taps at the current phase, where the voice leaves room for them.
    ZEL_OFFLINE_COLD float readShiftedTaps (int delay, float voicedHere) noexcept;
    float getVoicedFraction (std::int64_t position) const noexcept;
    void extendVoicedCount (std::int64_t end, int positions, bool voiced) noexcept;
    float inputAtAge (double age) const noexcept;    // behind the analysis point
    float filteredAtAge (float age) const noexcept; // behind the newest sample
    // Non-silent filtered samples at ages newest to oldest, both inclusive.
    std::int64_t soundingBetween (int newestAge, int oldestAge) const noexcept;
    float analysisAtAge (int age) const noexcept { return analysisHistory.at (now - detectorLatency - age); }

    // Construction constants.
    const float sampleRate, reference;
    const int maxPeriod, detectorLatency, markLag, synthesisLag;
    const int longestPeriod;
    const int tapCycle, voicedRadius, gapDropSamples, bridgeSearch;
    const float c100, c20, c15;
    const float voicedSpan; // 2 x voicedRadius + 1 positions
    const int shiftedDelay; // of the shifted path's centre tap behind the newest sample

    OfflineRing<float> inputHistory, analysisHistory, filteredHistory;
    OfflineRing<float> outputRing, delayRing;
    OfflineRing<float> periodMap;
    // Running counts, kept modulo 2^32: a difference across less than a ring is exact.
    OfflineRing<std::uint32_t> voicedTotals;
    OfflineRing<std::uint32_t> soundingTotals; // of non-silent filtered samples
    std::vector<GrainRecord> records;
    std::uint64_t recordMask = 0;
    std::vector<float> grainInput, grainOutput, savedTail;
    std::vector<float> refineWindow; // the analysis history a refinement reads, oldest first
    GrainShaper grainShaper;
    std::array<float, 1025> sineTable {};

    std::int64_t now = -1;
    // Consecutive silent samples; sound after restLength of them starts a new resynthesis.
    int silentRun = 0;
    int restLength = 0;
    std::int64_t outputCounter = 0, delayCounter = 0;
    float delaySecondsRead = -1.0f; // the output delay delaySamples was computed for
    int delaySamples = 0;
    std::int64_t voicedWritten = 0;
    std::uint32_t voicedTotal = 0;

    // The marks the grains are placed on: this resynthesis' own, or those of the tuner
    // whose analysis it follows (read only, after that tuner's sample).
    const Impl* marks = this;

    // Grains.
    std::uint64_t recordHead = 0;
    int recordCount = 0;
    bool activeValid = false;
    bool pairShifting = false; // the shift flag of the last selectActivePair
    int savedTailLength = 0;
    std::int64_t savedTailStart = 0; // output position of the saved tail's first sample
    double grainCountdown = 0.0;
    int grainCount = 0;
    bool previousGrainBuilt = false;

    // The period map's and the marks' state besides the map itself.
    struct MarkState
    {
        std::optional<Mark> pendingMark;
        std::optional<int> lastPeriod;
        float lastRefined = 0.0f;
        int refinedFor = 0, samplesSinceRefined = 0;
        int samplesSinceLast = 0;
        bool previousHadPeriod = false;
        double markCountdown = 0.0;
        float previousMarkPeriod = 0.0f;
        std::int64_t marksAt = -1; // `now` of the last mark update
        bool marksShifting = false, marksResynthesis = false; // the flags it ran with
    };
    MarkState track;

    // Mark sharing. A twin is fed the same analysis input, periods and flags and processes
    // each sample first; while both started on the same sample (their `now` agree) its
    // period map and marks are the ones this resynthesis would make, so only the grain
    // records it completes are taken, and the own map and track lie idle (stale) meanwhile.
    const Impl* markTwin = nullptr;
    bool marksStale = false;
    GrainRecord recordMade;         // the record the last mark completed,
    std::int64_t recordMadeAt = -1; // and when

    // Shifted path.
    float phase = 0.0f, shiftRatio = 1.0f;
    float phaseStep = 0.0f;   // the taps' phase change per sample at shiftRatio
    bool unityShift = true;   // shiftRatio close enough to 1 for the plain delay
    std::uint32_t soundingTotal = 0;
    bool tapsHeld = false; // taps parked at the centre while what they can reach is silent
    float cachedShift = -1.0f, cachedAntiAlias = -1.0f;
    bool filterOn = false;
    std::array<LowPassSection, 2> sections;

    double pitchPeriod = 0.0;
    float periodPitch = 0.0f;

    // Level match.
    float voicedPower = 0.0f, shiftedPower = 0.0f;
    float targetGain = 1.0f, smoothedGain = 1.0f;
};

//==============================================================================
// Per-sample steps, inline for processSample.
inline float OfflineTuner::Impl::LowPassSection::process (float x) noexcept
{
    const auto y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
}

inline void OfflineTuner::Impl::writeInput (float input, float analysisInput) noexcept
{
    // Sound after silence longer than every ring meets a resynthesis as new.
    if (input != 0.0f || analysisInput != 0.0f)
    {
        if (silentRun >= restLength)
            clear();
        silentRun = 0;
    }
    else if (silentRun < restLength)
    {
        ++silentRun;
    }
    ++now;
    inputHistory.at (now) = input;
    analysisHistory.at (now) = analysisInput;
}

inline void OfflineTuner::Impl::writeFiltered (float input) noexcept
{
    const auto filtered = filterOn ? sections[1].process (sections[0].process (input)) : input;
    filteredHistory.at (now) = filtered;
    soundingTotal += std::abs (filtered) > 1.0e-9f ? 1u : 0u;
    soundingTotals.at (now) = soundingTotal;
}

inline float OfflineTuner::Impl::delayOutput (float sample, float delaySeconds) noexcept
{
    if (delaySeconds != delaySecondsRead)
    {
        delaySecondsRead = delaySeconds;
        delaySamples = 0;
        if (delaySeconds > 0.0f)
            delaySamples =
                std::min (IntegerConversion::roundSaturating (delaySeconds * sampleRate), delayRing.size() - 1);
    }

    delayRing.at (delayCounter) = sample;
    const auto result = delaySamples == 0 ? sample : delayRing.at (delayCounter - delaySamples);
    ++delayCounter;
    return result;
}
} // namespace ZELaudio
