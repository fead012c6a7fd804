#pragma once

#include "pitch/detect/BuiltinPitchDetector.h"
#include "pitch/detect/DecimationStage.h"
#include "pitch/detect/DetectorKernels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZELaudio
{
// State of one BuiltinPitchDetector. Sample indices are 64-bit write counters; rings are
// powers of two indexed with masks, so the analysis point may lie before the first input
// (the histories read zeros there).
struct BuiltinPitchDetector::Impl
{
    static constexpr int smallestCoarseLag = 2;
    static constexpr int largestCoarseLag = 96;
    static constexpr int numCoarseLags = largestCoarseLag - smallestCoarseLag + 1;

    Impl (std::shared_ptr<Settings> settingsToUse, float rate, int maxBlockSize);

    void clear() noexcept;

    // Full-rate input at the analysis point: at(k) is x[t - k].
    const float* analysisPoint() const noexcept
    {
        const auto t = written - 1 - (std::uint64_t) latency;
        return history.data() + (size_t) (t & historyMask) + historyRingSize;
    }

    // Scaled energy of the `samples` full-rate samples that end at the analysis point.
    std::int32_t energyOver (int samples) const noexcept
    {
        const auto t = written - 1 - (std::uint64_t) latency;
        return (std::int32_t) (energyRing[(size_t) (t & energyMask)]
                               - energyRing[(size_t) ((t - (std::uint64_t) samples) & energyMask)]);
    }

    // Scaled energy (64-bit, the sum of the truncated scaled squares) of the `samples`
    // full-rate samples that end `newerOffset` samples before the analysis point.
    std::uint64_t energyOfSamples (int newerOffset, int samples) const noexcept
    {
        const auto end = written - 1 - (std::uint64_t) latency - (std::uint64_t) newerOffset;
        return energyRing[(size_t) (end & energyMask)] - energyRing[(size_t) ((end - (std::uint64_t) samples) & energyMask)];
    }

    // A held period that is at most holdAge samples old.
    bool heldIsFresh() const noexcept
    {
        return heldPeriod && written - heldAt <= (std::uint64_t) holdAge;
    }

    std::int32_t scaledProduct (float a, float b) const noexcept
    {
        return (std::int32_t) (a * b * energyScaleFloat);
    }

    // Rounded period of a MIDI note at the current reference, kept in cache while the
    // note and the reference keep their bits.
    struct NotePeriod
    {
        std::uint32_t noteBits = 0, referenceBits = 0;
        int period = 0;
        bool valid = false;
    };
    int notePeriod (float midiNote, NotePeriod& cache) noexcept;

    std::shared_ptr<Settings> settings;
    const DetectorKernels* kernels;
    float sampleRate;
    int decimationFactor;  // F
    int latency;
    int minimumPeriod;     // 2 x F
    int maximumPeriod;     // 96 x F
    int energyScale;       // s
    float energyScaleFloat;
    int trackingRadius;    // W = 2 x F

    // Derived counts (samples unless noted).
    int holdAge;           // a held period steers matching while its age is at most this
    int shortHoldRun;      // stable run before a period becomes the held one
    int longHoldRun;       // the same, when it differs from a fresh held period
    int longConfirmation;  // octave-check confirmations against a fresh held period
    unsigned int octaveCheckSteps; // track steps between octave checks
    int baseCount;         // 10 ms of stable answers

    // Full-rate history, every sample written at i and i + N. N leaves room behind the
    // analysis point for the kernels' reads of the windows that wait for their octave
    // check: twice the longest lag, plus 15, plus the samples waited (checked when built).
    std::vector<float> history;
    size_t historyRingSize = 0;
    std::uint64_t historyMask = 0;
    std::uint64_t written = 0;

    std::vector<float> decimatedHistory;
    std::uint64_t decimatedMask = 0;
    std::uint64_t decimatedWritten = 0;

    // Running totals of the scaled squared input, every total written at i and i + N.
    std::vector<std::uint64_t> energyRing;
    std::uint64_t energyMask = 0;

    // The totals from sample index onwards backwards, without wrapping for N entries.
    const std::uint64_t* olderTotals (std::uint64_t index) const noexcept
    {
        return energyRing.data() + (size_t) (index & energyMask) + (size_t) energyMask + 1;
    }
    std::uint64_t runningTotal = 0;

    std::vector<DecimationStage> stages;

    // Coarse sums for the decimated lags 2 to 96 (index lag - 2), wrapping at 32 bits.
    std::array<std::uint32_t, numCoarseLags> coarseEnergy {};
    std::array<std::uint32_t, numCoarseLags> coarseCorrelation {};

    // Correlations for the lags P - W to P + W - 1 (index lag - P + W).
    std::vector<std::uint32_t> trackingWindow;

    // Correlations of the five lags around twice the tracked period, kept up to date
    // sample by sample like the tracking window while valid.
    std::array<std::uint32_t, 5> doubleWindow {};
    int doubleWindowLag = 0; // the first of the five
    bool doubleWindowValid = false;

    // The same for the five lags around each divisor P / k (index k - 2) the divisor
    // check measured at its last run, valid (bit k - 2) while the double window would be.
    struct DivisorWindow
    {
        std::array<std::uint32_t, 5> correlations {};
        int firstLag = 0;
    };
    std::array<DivisorWindow, 7> divisorWindows {};
    unsigned int validDivisorWindows = 0;

    // The write counts up to which the tracking window, and the double and divisor windows,
    // follow the input (at most 5, and 5 x the track steps between octave checks, behind).
    std::uint64_t trackFollowedTo = 0;
    std::uint64_t octaveFollowedTo = 0;

    bool tracking = false;
    int trackedPeriod = 0;
    std::uint64_t nextTrackStep = 0; // the write count of the next track step
    unsigned int trackStepCount = 0;
    int doubleConfirmations = 0;
    int divisorConfirmations = 0;

    std::optional<int> currentPeriod;
    std::optional<int> heldPeriod;
    std::uint64_t heldAt = 0; // the write count when the held period was last confirmed
    int stableRun = 0;
    bool matched = false;
    std::optional<int> previousPeriod;
    int samePeriodCount = 0;
    int requiredCount = 0;

    std::vector<PeriodCandidate> candidates; // reserved for every coarse lag

    // Consecutive zero samples; once restLength of them have passed every history holds
    // silence, and the next sound starts on a detector in its initial state, so it does
    // not depend on what came before the silence.
    int silentRun = 0;
    int restLength = 0;
    // Whether onInputSample must be called: unknown until the first sample, as the
    // detector's own type is known only once it is built.
    enum class InputHook : std::uint8_t
    {
        unknown,
        none,
        call
    };
    InputHook inputHook = InputHook::unknown;
    NotePeriod highestNotePeriod, lowestNotePeriod;
};
} // namespace ZELaudio
