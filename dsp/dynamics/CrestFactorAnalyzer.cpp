#include "dsp/dynamics/CrestFactorAnalyzer.h"

#include <algorithm>
#include <cmath>

void CrestFactorAnalyzer::prepare (double sampleRate)
{
    averaging = std::exp (-1.0 / (0.2 * sampleRate));
    oneMinusAveraging = 1.0 - averaging;
}

void CrestFactorAnalyzer::analyze (const float* detector, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (peakSquare == 0.0)
        peakSquare = detector[0];
    if (meanSquare == 0.0)
        meanSquare = detector[0];

    // attack = 2 x 0.05 / c and release = 2 x 1.0 / c - attack with c = peak / mean, so
    // both are multiples of mean / peak: one division per sample instead of two.
    double inverseCrestSum = 0.0;
    auto peak = peakSquare;
    auto mean = meanSquare;
    const auto a = averaging;
    const auto b = oneMinusAveraging;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto square = (double) detector[i] * (double) detector[i];
        mean = a * mean + b * square;
        peak = std::max (a * peak + b * square, square);
        if (peak > 0.0 && mean > 0.0)
            inverseCrestSum += mean / peak;
    }
    peakSquare = peak;
    meanSquare = mean;

    const auto attackFactor = 2.0 * maximumAttackSeconds;
    const auto releaseFactor = 2.0 * maximumReleaseSeconds - attackFactor;
    attackSum = attackFactor * inverseCrestSum;
    releaseSum = releaseFactor * inverseCrestSum;

    const auto averageAttack = attackSum / numSamples;
    const auto averageRelease = releaseSum / numSamples;
    smoothedAttack = blockSmoothing * smoothedAttack + (1.0 - blockSmoothing) * averageAttack;
    smoothedRelease = blockSmoothing * smoothedRelease + (1.0 - blockSmoothing) * averageRelease;
}
