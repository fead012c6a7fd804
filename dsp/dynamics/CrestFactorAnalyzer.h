#pragma once

#include <algorithm>

// Derives attack and release times from the crest factor (peak over mean square) of the
// detector signal: a peaky signal gets short times, a dense one long times.
// Threads: prepare on the message thread while stopped; analyze and the getters on the
// audio thread.
class CrestFactorAnalyzer
{
public:
    void prepare (double sampleRate);
    void analyze (const float* detector, int numSamples) noexcept;

    // analyze in three steps, for a loop that runs it beside other per-sample work: begin
    // with the block's first sample, follow every sample in order, end with the count.
    struct Pass
    {
        double mean, peak, inverseCrestSum, a, b;

        void follow (float level) noexcept
        {
            const auto square = (double) level * (double) level;
            mean = a * mean + b * square;
            peak = std::max (a * peak + b * square, square);
            if (peak > 0.0 && mean > 0.0)
                inverseCrestSum += mean / peak;
        }
    };
    Pass begin (float firstSample) noexcept;
    void end (const Pass& pass, int numSamples) noexcept;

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
