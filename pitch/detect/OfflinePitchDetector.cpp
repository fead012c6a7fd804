#include "pitch/detect/OfflinePitchDetector.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ZELaudio
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Look-ahead handed to the base: the latency becomes 256, 512, 1024, 2048 or 4096.
int lookAheadFor (float sampleRate)
{
    if (sampleRate <= 8000.0f)
        return 240;
    if (sampleRate <= 22050.0f)
        return 480;
    if (sampleRate <= 48000.0f)
        return 960;
    if (sampleRate <= 96000.0f)
        return 1920;
    return 3840;
}

int smallestPowerOfTwoAtLeast (int value)
{
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}
} // namespace

OfflinePitchDetector::OfflinePitchDetector (std::shared_ptr<Settings> settings, float sampleRate)
    : BuiltinPitchDetector (settings, sampleRate, lookAheadFor (sampleRate)),
      offlineSettings (std::move (settings)),
      transformSize (smallestPowerOfTwoAtLeast (192 * getDecimationFactor())),
      decimationFactor (getDecimationFactor()),
      spectrumHoldSamples (30 * getDecimationFactor())
{
    if (offlineSettings == nullptr)
        throw std::invalid_argument ("OfflinePitchDetector settings are null");

    const auto n = transformSize;
    jassert (n <= getAnalysisHistorySize());

    transform.assign ((size_t) n, {});
    twiddles.assign ((size_t) std::max (n, 2), {});
    for (int m = 2; m <= n; m *= 2)
    {
        for (int k = 0; k < m / 2; ++k)
        {
            const auto angle = -2.0 * pi * (double) k / (double) m;
            twiddles[(size_t) (m / 2 + k)] = { (float) std::cos (angle), (float) std::sin (angle) };
        }
    }

    analysisWindow.resize ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        const auto position = (float) k / (float) (n - 1);
        analysisWindow[(size_t) k] = (float) ((1.0 - std::cos (2.0 * pi * (double) position)) * 0.5);
    }

    windowSamples.assign ((size_t) n, 0.0f);
    spectrum.assign ((size_t) (n / 2 + 1), 0.0f);
}

OfflinePitchDetector::~OfflinePitchDetector() = default;

void OfflinePitchDetector::onInputSample()
{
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
    if (spectrumMean == 0.0f)
        return std::nullopt;

    const auto halfWidth = decimationFactor / 2;
    const auto required = 25.0f * offlineSettings->getSpectralPeakThreshold();
    const auto numLags = (int) spectrum.size();

    std::optional<int> chosenPeak;
    float chosenSum = 0.0f;
    for (const auto& candidate : candidates)
    {
        const auto lo = std::max (candidate.lag - halfWidth, 0);
        const auto hi = std::min (candidate.lag + halfWidth, numLags);
        auto sum = 0.0f;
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
    copyAnalysisWindow (windowSamples.data(), n);
    for (int k = 0; k < n; ++k)
        transform[(size_t) k] = { windowSamples[(size_t) k] * analysisWindow[(size_t) k], 0.0f };

    // Autocorrelation of the cube-root-compressed power spectrum, indexed by lag.
    fft();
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
        transform[(size_t) k].real (value);
    }

    // Octave cleaning: remove the autocorrelation stretched by two, so a lag that only
    // repeats half its period does not survive.
    auto sum = 0.0f;
    for (int k = 0; k < numLags; ++k)
    {
        const auto stretched =
            (k % 2 == 0) ? transform[(size_t) (k / 2)].real()
                         : (transform[(size_t) ((k - 1) / 2)].real() + transform[(size_t) ((k + 1) / 2)].real()) * 0.5f;
        auto& value = spectrum[(size_t) k];
        value -= stretched;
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

    for (int i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }

    for (int m = 2; m <= n; m *= 2)
    {
        const auto half = m / 2;
        const auto* w = twiddles.data() + half;
        for (int j = 0; j < n; j += m)
        {
            for (int k = 0; k < half; ++k)
            {
                const auto u = a[j + k];
                const auto x = a[j + k + half];
                const std::complex<float> v { w[k].real() * x.real() - w[k].imag() * x.imag(),
                                              w[k].real() * x.imag() + w[k].imag() * x.real() };
                a[j + k] = u + v;
                a[j + k + half] = u - v;
            }
        }
    }
}
} // namespace ZELaudio
