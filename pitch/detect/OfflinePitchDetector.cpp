/*
 * Chooses one period among the candidates of the base's search by how much autocorrelation gathers
 * around each lag. selectPeriod tries the held period first; only when that gives no match does it
 * turn to the spectrum, recomputing it if it has expired. computeSpectrum runs fft twice over the
 * base's windowed samples and leaves the lag values with their mean, while onInputSample ages
 * them. The constructor sizes the buffers and tables, all from the decimation factor F.
 */
#include "pitch/detect/OfflinePitchDetector.h"

#include "pitch/IntegerConversion.h"
#include "pitch/RadixTwoTables.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ZELaudio
{
namespace
{
constexpr double pi = 3.14159265358979323846;
} // namespace

// The look-ahead, 120 x F, makes the latency 256, 512, 1024, 2048 or 4096.
OfflinePitchDetector::OfflinePitchDetector (std::shared_ptr<Settings> settings, float sampleRate)
    : BuiltinPitchDetector (settings, sampleRate, 120 * decimationFactorFor (sampleRate)),
      offlineSettings (std::move (settings)),
      transformSize ((int) IntegerConversion::powerOfTwoAtLeast (192 * getDecimationFactor())),
      decimationFactor (getDecimationFactor()),
      spectrumHoldSamples (30 * getDecimationFactor())
{
    if (offlineSettings == nullptr)
        throw std::invalid_argument ("OfflinePitchDetector settings are null");

    const auto n = transformSize;
    jassert (n <= getAnalysisHistorySize());

    transform.assign ((size_t) n, {});
    twiddles = RadixTwoTables::twiddles (n);
    bitReversalSwaps = RadixTwoTables::bitReversalSwaps (n);

    analysisWindow.resize ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        // Dividing by n - 1 brings both ends of the window to zero.
        const auto position = (float) k / (float) (n - 1);
        analysisWindow[(size_t) k] = (float) ((1.0 - std::cos (2.0 * pi * (double) position)) * 0.5);
    }

    spectrum.assign ((size_t) (n / 2 + 1), 0.0f);
}

OfflinePitchDetector::~OfflinePitchDetector() = default;

void OfflinePitchDetector::onInputSample()
{
    // With F = 8 a spectrum serves 240 input samples; the next search that needs one recomputes
    // it.
    if (spectrumValid && ++spectrumAge >= spectrumHoldSamples)
        spectrumValid = false;
}

std::optional<int> OfflinePitchDetector::selectPeriod (const std::vector<PeriodCandidate>& candidates)
{
    if (candidates.empty())
        return std::nullopt;
    if (const auto held = matchHeldPeriod (candidates))
        return held;

    if (! spectrumValid)
        computeSpectrum();
    // A zero mean means no lag survived the cleaning; leaving here also keeps the division below
    // defined.
    if (spectrumMean == 0.0f)
        return std::nullopt;

    const auto halfWidth = decimationFactor / 2;
    const auto required = 25.0f * offlineSettings->getSpectralPeakThreshold();
    const auto numLags = (int) spectrum.size();

    std::optional<int> chosenPeak;
    float chosenSum = 0.0f;
    for (const auto& candidate : candidates)
    {
        // The range is half open: lag 200 with F = 8 covers 196 to 203. Clipping at the spectrum's
        // ends shortens the sum but not its divisor.
        const auto lo = std::max (candidate.lag - halfWidth, 0);
        const auto hi = std::min (candidate.lag + halfWidth, numLags);
        auto sum = 0.0f;
        // Stays the candidate's own lag when its whole range is zero, which a threshold of 0 still
        // accepts.
        auto peak = candidate.lag;
        auto peakValue = 0.0f;
        for (int lag = lo; lag < hi; ++lag)
        {
            const auto value = spectrum[(size_t) lag];
            sum += value;
            if (value > peakValue)
            {
                peakValue = value;
                peak = lag;
            }
        }

        const auto qualifies = (sum / (float) halfWidth) / spectrumMean >= required;
        // Strictly greater, so equal sums keep the earlier candidate, which has the shorter lag.
        if (qualifies && (! chosenPeak || sum > chosenSum))
        {
            chosenPeak = peak;
            chosenSum = sum;
        }
    }
    return chosenPeak;
}

void OfflinePitchDetector::computeSpectrum()
{
    const auto n = transformSize;
    copyAnalysisWindow (analysisWindow.data(), transform.data(), n);

    // Autocorrelation of the cube-root-compressed power spectrum, indexed by lag.
    fft();
    // The power is real and symmetric, so a second forward transform acts as the inverse up to a
    // factor n, which cancels in the ratio to the mean.
    for (auto& bin : transform)
    {
        const auto power = bin.real() * bin.real() + bin.imag() * bin.imag();
        bin = { std::pow (power, 0.33333334f), 0.0f };
    }
    fft();

    const auto numLags = n / 2 + 1;
    for (int k = 0; k < numLags; ++k)
    {
        const auto value = std::max (0.0f, transform[(size_t) k].real());
        spectrum[(size_t) k] = value;
        // The clipped values stay here unchanged as the source for the stretching, because
        // spectrum is overwritten lag by lag.
        transform[(size_t) k].real (value);
    }

    // Octave cleaning: remove the autocorrelation stretched by two, so a lag that only
    // repeats half its period does not survive.
    auto sum = 0.0f;
    for (int k = 0; k < numLags; ++k)
    {
        // Lag 200 loses the value at 100, lag 7 the average of 3 and 4. Lag 0 loses itself, which
        // removes the large zero-lag peak.
        const auto stretched =
            (k % 2 == 0) ? transform[(size_t) (k / 2)].real()
                         : (transform[(size_t) ((k - 1) / 2)].real() + transform[(size_t) ((k + 1) / 2)].real()) * 0.5f;
        auto& value = spectrum[(size_t) k];
        value -= stretched;
        // The negated test also turns NaN into zero.
        if (! (value > 0.0f))
            value = 0.0f;
        sum += value;
    }

    spectrumMean = sum / (float) numLags;
    spectrumAge = 0;
    spectrumValid = true;
}

void OfflinePitchDetector::fft() noexcept
{
    const auto n = transformSize;
    auto* a = transform.data();

    // The butterflies work in place and need bit-reversed input to leave their output in natural
    // order.
    for (const auto& swap : bitReversalSwaps)
        std::swap (a[swap.first], a[swap.second]);

    for (int m = 2; m <= n; m *= 2)
    {
        const auto half = m / 2;
        const auto stride = n / m;
        const auto* w = twiddles.data();
        for (int j = 0; j < n; j += m)
        {
            for (int k = 0; k < half; ++k)
            {
                const auto u = a[j + k];
                const auto x = a[j + k + half];
                // One table serves every stage: with n = 2048 and m = 8 the stride is 256, so k
                // reads entries 0, 256, 512 and 768.
                const auto wk = w[k * stride];
                const std::complex<float> v { wk.real() * x.real() - wk.imag() * x.imag(),
                                              wk.real() * x.imag() + wk.imag() * x.real() };
                a[j + k] = u + v;
                a[j + k + half] = u - v;
            }
        }
    }
}
} // namespace ZELaudio
