#include "dsp/dynamics/DynamicsBlock.h"

#include "dsp/common/NonFiniteGuard.h"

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
    NonFiniteGuard::zeroNonFinite (block);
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
