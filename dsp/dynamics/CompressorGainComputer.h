#pragma once

#include "dsp/dynamics/CrestFactorAnalyzer.h"

#include <atomic>
#include <limits>

// Per-sample gain computer: threshold, soft knee, slope 1/ratio - 1, range floor and
// one-pole attack and release on the gain reduction in dB.
// Threads: the setters and the compute calls belong to the thread that processes (the
// audio thread, or the message thread before processing starts). The two published
// maxima are atomic and may be read from any thread.
class CompressorGainComputer
{
public:
    // Stores the rate and recomputes the attack and release coefficients.
    void prepare (double sampleRate);

    void setThreshold (float thresholdDb) noexcept { threshold = thresholdDb; }
    void setRatio (float newRatio) noexcept;
    void setKnee (float kneeDb) noexcept;
    void setMakeup (float makeupDb) noexcept { makeup = makeupDb; }
    // Seconds; the coefficient is 1 - exp(-1 / (rate x time)), 1 before prepare.
    void setAttackTime (float seconds) noexcept;
    void setReleaseTime (float seconds) noexcept;
    // Floor of the reduction in dB; minus infinity for none.
    void setRange (float rangeDb) noexcept { range = rangeDb; }

    float getThreshold() const noexcept { return threshold; }
    float getRatio() const noexcept { return ratio; }
    float getKnee() const noexcept { return knee; }
    float getSlope() const noexcept { return slope; }
    float getAttackTime() const noexcept { return attackTime; }
    float getReleaseTime() const noexcept { return releaseTime; }
    float getRange() const noexcept { return range; }
    double getSampleRate() const noexcept { return sampleRate; }

    // Static curve of one level (dB in, reduction in dB out, 0 or below), before ballistics.
    float staticReduction (float levelDb) const noexcept;

    // Smoothed gain reduction in dB for every input sample (input may be signed).
    void computeGainInDecibels (const float* input, float* output, int numSamples) noexcept;
    // The same, then each value v becomes 10^((v + make-up) / 20).
    void computeLinearGain (const float* input, float* output, int numSamples) noexcept;
    // Either form with a crest analysis of the input run beside it, as
    // crest.analyze (input, numSamples) would run it (input and output distinct).
    void computeGainInDecibels (const float* input, float* output, int numSamples, CrestFactorAnalyzer& crest) noexcept;
    void computeLinearGain (const float* input, float* output, int numSamples, CrestFactorAnalyzer& crest) noexcept;

    // Clears the smoothed reduction (audio thread, or while stopped).
    void resetState() noexcept { state = 0.0f; }

    std::atomic<float> maxInputLevel { -std::numeric_limits<float>::infinity() };
    std::atomic<float> maxGainReduction { 0.0f };

private:
    float kneeScale() const noexcept;
    template <bool toLinear, bool withCrest>
    void computeGain (const float* input, float* output, int numSamples, CrestFactorAnalyzer* crest) noexcept;
    static float coefficientFor (double sampleRate, float seconds) noexcept;

    double sampleRate = 0.0;
    float threshold = 0.0f;
    float knee = 0.0f, halfKnee = 0.0f;
    float ratio = 5.0f, slope = -0.8f;
    float makeup = 0.0f;
    float attackTime = 0.01f, releaseTime = 0.15f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float state = 0.0f;
    float range = -std::numeric_limits<float>::infinity();
};
