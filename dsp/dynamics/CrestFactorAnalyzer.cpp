/*
 * Tracks a running mean and peak of the squared detector signal and turns their ratio into attack
 * and release times. A block goes through begin, one follow per sample and end; only end writes
 * the block's results back and updates the smoothed times.
 */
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
    auto pass = begin (detector[0]);
    for (int i = 0; i < numSamples; ++i)
        pass.follow (detector[i]);
    end (pass, numSamples);
}

CrestFactorAnalyzer::Pass CrestFactorAnalyzer::begin (float firstSample) noexcept
{
    if (peakSquare == 0.0)
        peakSquare = firstSample;
    if (meanSquare == 0.0)
        meanSquare = firstSample;
    // The pass holds copies of the state and coefficients, so the members stay as they are until
    // end is called. The inverse crest sum starts at zero for each block.
    return { meanSquare, peakSquare, 0.0, averaging, oneMinusAveraging };
}

void CrestFactorAnalyzer::end (const Pass& pass, int numSamples) noexcept
{
    peakSquare = pass.peak;
    meanSquare = pass.mean;

    // attack = 2 x 0.05 / c and release = 2 x 1.0 / c - attack with c = peak / mean, so
    // both are multiples of mean / peak: one division per sample instead of two.
    const auto attackFactor = 2.0 * maximumAttackSeconds;
    // The factors are 0.1 and 1.9: a constant mean / peak of 0.5 averages to 0.05 s attack and
    // 0.95 s release.
    const auto releaseFactor = 2.0 * maximumReleaseSeconds - attackFactor;
    attackSum = attackFactor * pass.inverseCrestSum;
    releaseSum = releaseFactor * pass.inverseCrestSum;

    // numSamples must be above zero; analyze returns early for an empty block, and other callers
    // of end have to ensure it themselves. Samples that added nothing to the sum still count here
    // and pull the average down.
    const auto averageAttack = attackSum / numSamples;
    const auto averageRelease = releaseSum / numSamples;
    // The smoothing is applied once per block whatever its length, so shorter blocks make the
    // times settle faster.
    smoothedAttack = blockSmoothing * smoothedAttack + (1.0 - blockSmoothing) * averageAttack;
    smoothedRelease = blockSmoothing * smoothedRelease + (1.0 - blockSmoothing) * averageRelease;
}
