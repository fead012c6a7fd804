#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

// Spectral measurements of a stretch of signal, by JUCE's FFT under a Hann window.
namespace SpectrumMeasures
{
// Power spectrum of 2^order samples from start: bin k is at k * sampleRate / 2^order.
inline std::vector<float> powerSpectrum (const float* samples, int order)
{
    const auto size = 1 << order;
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = samples[i] * 0.5f * (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * i / size));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
    std::vector<float> power ((size_t) size / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = data[k] * data[k];
    return power;
}

// Power-weighted mean frequency between lowHz and highHz: where the spectral envelope
// (the formants) sits.
inline double centroidHz (const float* samples, int order, double sampleRate, double lowHz, double highHz)
{
    const auto power = powerSpectrum (samples, order);
    const auto binHz = sampleRate / (1 << order);
    double weighted = 0.0, total = 0.0;
    for (size_t k = 0; k < power.size(); ++k)
    {
        const auto hz = (double) k * binHz;
        if (hz < lowHz || hz > highHz)
            continue;
        weighted += hz * power[k];
        total += power[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}
} // namespace SpectrumMeasures
