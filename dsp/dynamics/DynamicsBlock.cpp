#include "dsp/dynamics/DynamicsBlock.h"

namespace DynamicsBlock
{
float peakLevelDb (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return -100.0f;
    const auto range = block.findMinAndMax();
    const auto peak = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
    return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -100.0f) : -100.0f;
}

void zeroNonFinite (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        // x - x is 0 for every finite x and NaN for infinities and NaN; the select vectorises.
        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = (samples[i] - samples[i] == 0.0f) ? samples[i] : 0.0f;
    }
}

void filterInPlace (juce::dsp::IIR::Filter<float>& filter, float* samples, int numSamples) noexcept
{
    float* channels[] = { samples };
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) numSamples);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

float clampDesignFrequency (float frequencyHz, double sampleRate) noexcept
{
    return juce::jmin (frequencyHz, (float) (0.45 * sampleRate));
}
} // namespace DynamicsBlock
