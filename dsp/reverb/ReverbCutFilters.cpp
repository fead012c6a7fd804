#include "dsp/reverb/ReverbCutFilters.h"

#include <algorithm>

namespace ZELaudio
{
namespace
{
constexpr double rampSeconds = 0.05;

float clampCut (float frequencyHz) { return juce::jlimit (20.0f, 20000.0f, frequencyHz); }
} // namespace

ReverbCutFilters::ReverbCutFilters()
{
    lowCutFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    highCutFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
}

void ReverbCutFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    lowCutFilter.prepare (spec);
    highCutFilter.prepare (spec);

    const auto steps = (int)std::floor (rampSeconds * sampleRate);
    for (auto* smoothed : { &lowCutSmoothed, &highCutSmoothed })
    {
        smoothed->reset (steps);
        smoothed->setCurrentAndTargetValue (smoothed->getTargetValue());
    }
    // The first block designs both filters.
    appliedLowCut = appliedHighCut = -1.0f;
}

void ReverbCutFilters::setTargets (float lowCutHz, float highCutHz)
{
    lowCutSmoothed.setTargetValue (clampCut (lowCutHz));
    highCutSmoothed.setTargetValue (clampCut (highCutHz));
}

void ReverbCutFilters::reset() noexcept
{
    lowCutFilter.reset();
    highCutFilter.reset();
}

void ReverbCutFilters::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto numSamples = (int)context.getOutputBlock().getNumSamples();
    const auto limit = 0.45f * (float)sampleRate;

    lowCutSmoothed.skip (numSamples);
    highCutSmoothed.skip (numSamples);

    const auto low = lowCutSmoothed.getCurrentValue();
    if (low != appliedLowCut)
    {
        lowCutFilter.setCutoffFrequency (std::min (low, limit));
        appliedLowCut = low;
    }
    const auto high = highCutSmoothed.getCurrentValue();
    if (high != appliedHighCut)
    {
        highCutFilter.setCutoffFrequency (std::min (high, limit));
        appliedHighCut = high;
    }

    lowCutFilter.process (context);
    highCutFilter.process (context);
}
} // namespace ZELaudio
