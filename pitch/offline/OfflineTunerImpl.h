#pragma once

#include "pitch/offline/OfflineRing.h"
#include "pitch/offline/OfflineTuner.h"
#include "pitch/shift/GrainShaper.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ZELaudio
{
// Resynthesis state of one OfflineTuner. Times are 64-bit sample counts: `now` is the
// index of the newest input sample and, on the mark timeline, of the detector's analysis
// point, so a mark's age is now - its index and its input sample lies detectorLatency
// further back. Output positions count output samples. Every ring is a power of two.
struct OfflineTuner::Impl
{
    // One period on the mark timeline, both ends inclusive: older end, newer end.
    struct Mark
    {
        std::int64_t older = 0, newer = 0;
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

    // Per sample, in this order (audio thread).
    void writeInput (float input, float analysisInput) noexcept;
    void updateShiftPath (float shift, float antiAliasAmount) noexcept;
    void writeFiltered (float input) noexcept;
    void updatePitchMarks (std::optional<int> period, bool shifting, bool resynthesis);
    // Period of the grain being placed, when it counts as analysed pitch.
    std::optional<int> activeVoicedPeriod (bool shifting) const noexcept;
    // MIDI pitch of a period against the build reference (the last one is kept).
    float pitchOfPeriod (int period) noexcept;
    float synthesize (std::optional<float> targetPitch, float formantShift, float formantPreservation, bool shifting,
                      float shift, float formantFollow, float wetGain, float levelMatch);
    float delayOutput (float sample, float delaySeconds) noexcept;

    // Mark timeline.
    int ageOf (std::int64_t index) const noexcept { return (int) (now - index); }
    void updatePeriodMap (std::optional<int> period, bool shifting);
    void backfillPeriods (int period);
    bool periodsCorrelate (int ageA, int ageB, int period) const noexcept;
    int bridgeGap (int previousPeriod);
    void appendMark (int period);
    void selectActivePair (bool shifting);
    GrainRecord& recordAt (int i) noexcept { return records[(size_t) ((recordHead + i) & recordMask)]; }
    void pushRecord (const GrainRecord& record) noexcept;

    // Grains and output.
    void buildGrain (float ratio);
    void overlapAddGrain (const float* samples, int count, int offset) noexcept;
    // voicedHere: getVoicedFraction (outputCounter).
    float readShiftedSample (float ratio, int delay, float voicedHere) noexcept;
    float getVoicedFraction (std::int64_t position) const noexcept;
    void extendVoicedCount (std::int64_t end, int positions, bool voiced) noexcept;
    float inputAtAge (float age) const noexcept;    // behind the analysis point
    float filteredAtAge (float age) const noexcept; // behind the newest sample
    float analysisAtAge (int age) const noexcept { return analysisHistory.at (now - detectorLatency - age); }

    // Construction constants.
    const float sampleRate, reference;
    const int maxPeriod, detectorLatency, markLag, synthesisLag;
    const int longestPeriod;
    const int tapCycle, voicedRadius, gapDropSamples, bridgeSearch;
    const float c100, c20, c15;

    OfflineRing<float> inputHistory, analysisHistory, filteredHistory;
    OfflineRing<float> outputRing, delayRing;
    OfflineRing<int> periodMap;
    OfflineRing<std::int64_t> voicedTotals;
    std::vector<GrainRecord> records;
    std::uint64_t recordMask = 0;
    std::vector<float> grainInput, grainOutput, savedTail;
    GrainShaper grainShaper;
    std::array<float, 1025> sineTable {};

    std::int64_t now = -1;
    std::int64_t outputCounter = 0, delayCounter = 0;
    std::int64_t voicedWritten = 0, voicedTotal = 0;

    // Marks and grains.
    std::optional<Mark> pendingMark;
    std::uint64_t recordHead = 0;
    int recordCount = 0;
    bool activeValid = false, nextValid = false;
    float crossfade = 0.0f;
    int savedTailLength = 0;
    int grainCountdown = 0;
    bool previousGrainBuilt = false;

    // Period map.
    std::optional<int> lastPeriod;
    int samplesSinceLast = 0;
    bool previousHadPeriod = false;
    int markCountdown = 0;
    int previousMarkPeriod = 0;

    // Shifted path.
    float phase = 0.0f, shiftRatio = 1.0f;
    float cachedShift = -1.0f, cachedAntiAlias = -1.0f;
    bool filterOn = false;
    std::array<LowPassSection, 2> sections;

    int pitchPeriod = 0;
    float periodPitch = 0.0f;

    // Level match.
    float voicedPower = 0.0f, shiftedPower = 0.0f;
    float targetGain = 1.0f, smoothedGain = 1.0f;
};
} // namespace ZELaudio
