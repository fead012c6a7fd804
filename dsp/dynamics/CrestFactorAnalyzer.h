#pragma once

// Derives attack and release times from the crest factor (peak over mean square) of the
// detector signal: a peaky signal gets short times, a dense one long times.
// Threads: prepare on the message thread while stopped; analyze and the getters on the
// audio thread.
class CrestFactorAnalyzer
{
public:
    void prepare (double sampleRate);
    void analyze (const float* detector, int numSamples) noexcept;

    // Smoothed block averages, seconds (0 before any signal).
    double getAttackTime() const noexcept { return smoothedAttack; }
    double getReleaseTime() const noexcept { return smoothedRelease; }

private:
    static constexpr double maximumAttackSeconds = 0.05;
    static constexpr double maximumReleaseSeconds = 1.0;
    static constexpr double blockSmoothing = 0.9;

    double averaging = 0.0, oneMinusAveraging = 1.0;
    double peakSquare = 0.0, meanSquare = 0.0;
    double attackSum = 0.0, releaseSum = 0.0;
    double smoothedAttack = 0.0, smoothedRelease = 0.0;
};
