#pragma once

#include "pitch/detect/PitchDetector.h"

#include <complex>
#include <memory>
#include <utility>

namespace ZELaudio
{
// Time-domain period detector in two stages: a coarse search on a decimated copy of the
// input (squared difference of a window against the window one lag earlier, from integer
// running sums), then a full-rate tracker inside a small window of lags with octave
// checks and a stability gate. maxBlockSize is the look-ahead: the latency is maxBlockSize
// rounded up to a power of two.
// Threading: constructed on the message thread; processSample and reset on the audio
// thread only (one owner, not thread-safe). No allocation after construction.
class BuiltinPitchDetector : public PitchDetector
{
public:
    // Read on the audio thread every time a value is needed; implementations must be
    // cheap and must not block.
    class Settings
    {
    public:
        virtual ~Settings() = default;
        // Largest accepted ratio of squared difference to window energy.
        virtual float getPeriodicityThreshold() const = 0;
        // Sets the smallest accepted window energy (per sample, of full scale).
        virtual float getSilenceThreshold() const = 0;
        // MIDI note; sets the longest period searched.
        virtual float getLowestNote() const = 0;
        // MIDI note; sets the shortest period searched.
        virtual float getHighestNote() const = 0;
        // Hz of MIDI note 69.
        virtual float getReferenceFrequency() const = 0;
    };

    // Throws std::invalid_argument for a null settings pointer, a sample rate that is not
    // finite and positive, or maxBlockSize outside 0 to 16777216.
    BuiltinPitchDetector (std::shared_ptr<Settings> settings, float sampleRate, int maxBlockSize);
    ~BuiltinPitchDetector() override;

    BuiltinPitchDetector (const BuiltinPitchDetector&) = delete;
    BuiltinPitchDetector& operator= (const BuiltinPitchDetector&) = delete;

    // Throws std::invalid_argument for a non-finite sample, before any state changes.
    // Samples are clamped to [-1, 1].
    std::optional<int> processSample (float sample) override;
    void reset() override;
    int getLatencySamples() const override;
    int getMinimumPeriod() const override;
    int getMaximumPeriod() const override;

protected:
    std::optional<int> selectPeriod (const std::vector<PeriodCandidate>& candidates) override;
    void onInputSample() override;

    // For derived detectors, on the audio thread.
    // Candidate that continues the current or a fresh held period (sets the matched flag).
    std::optional<int> matchHeldPeriod (const std::vector<PeriodCandidate>& candidates);
    // Full-rate measurement of one lag (1 to 96 x F + 1) at the analysis point.
    PeriodCandidate measureLag (int lag) const;
    int getShortestSearchPeriod() const;
    int getLongestSearchPeriod() const;
    int getDecimationFactor() const;
    // F for a sample rate: 2 up to 8 kHz, 4 up to 22.05 kHz, 8 up to 48 kHz, 16 up to
    // 96 kHz, 32 above.
    static int decimationFactorFor (float sampleRate);
    // Writes the numSamples full-rate samples that end at the analysis point, oldest
    // first, each times its weight, as real values; numSamples at most
    // getAnalysisHistorySize().
    void copyAnalysisWindow (const float* weights, std::complex<float>* destination, int numSamples) const;
    int getAnalysisHistorySize() const;

private:
    class DecimationStage;
    struct Impl;

    bool processDecimatedSample (float sample);
    std::optional<int> findCandidates (int shortestPeriod, int longestPeriod);
    void startTracking (int period);
    void advanceTracking (bool startedNow);
    void runTrackStep();
    std::optional<int> trackPeriod();
    bool checkDoublePeriod();
    bool checkPeriodDivisors();
    float normalizedDifference (int lag) const;
    // The normalised differences for the three lags firstLag to firstLag + 2, in one pass.
    void normalizedDifferences (int firstLag, float* results) const;
    void innerNormalizedDifferences (int firstLag, float* results) const;
    // The difference over the energy of measureLag (1 without energy) for count (at
    // most 5) consecutive lags from firstLag, in one pass.
    void differenceRatios (int firstLag, int count, float* results) const;
    // measureLag's correlations for count (at most 5) consecutive lags, in one pass.
    void lagCorrelations (int firstLag, int count, std::uint32_t* results) const;
    // Move the tracking window's, and the double and divisor windows', correlations on
    // to the present analysis point.
    void followTrackingWindow();
    void followOctaveWindows();
    void invalidateLagWindows();
    // differenceRatios from correlations for the lags from firstLag.
    void ratiosOf (int firstLag, int count, const std::uint32_t* correlations, float* results) const;
    // The same for the tracked period, from the tracking window.
    float trackedDifferenceRatio() const;
    // The lag of the smallest of ratiosOf's values for five lags (the first on ties), and
    // that value.
    std::pair<int, float> smallestRatioOfFive (int firstLag, const std::uint32_t* correlations) const;
    bool confirmSwitch (std::optional<int> candidate, int& confirmations, bool resetBothCounters);
    int confirmationCountFor (int newPeriod, bool& makesHeld) const;
    void switchPeriod (int newPeriod, bool makesHeld, bool resetBothCounters);
    void refillTrackingWindow();
    std::optional<int> gateOutput();

    std::unique_ptr<Impl> impl;
};
} // namespace ZELaudio
