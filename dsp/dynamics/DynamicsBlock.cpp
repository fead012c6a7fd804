#include "dsp/dynamics/DynamicsBlock.h"

namespace DynamicsBlock
{
float peakLevelDb (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return -100.0f;
    const auto range = block.findMinAndMax();
    return levelDbOfPeak (juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd())));
}

float levelDbOfPeak (float peak) noexcept
{
    return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -100.0f) : -100.0f;
}

void foldPeak (float* detector, const float* samples, int numSamples, bool first) noexcept
{
    if (first)
    {
        juce::FloatVectorOperations::abs (detector, samples, numSamples);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        detector[i] = juce::jmax (detector[i], std::abs (samples[i]));
}
} // namespace DynamicsBlock
