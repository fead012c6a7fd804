/*
 * Filters the reverb's feed with a high-pass followed by a low-pass whose cut-offs glide instead
 * of jumping. setTargets only moves the ends of the two ramps; process advances them by a whole
 * block, redesigns a filter if its cut-off has moved, and runs both over the channels. prepare
 * sizes the per-channel states and puts the ramps at their targets, so it has to run before
 * process, and targets set earlier apply from the first sample.
 */
#include "dsp/reverb/ReverbCutFilters.h"

#include "dsp/common/LinkwitzRileyStage.h"

#include <algorithm>
#include <cmath>

namespace ZELaudio
{
namespace
{
constexpr double rampSeconds = 0.05;

float clampCut (float frequencyHz) { return juce::jlimit (20.0f, 20000.0f, frequencyHz); }

// As juce::dsp::util::snapToZero.
void snap (float& value) noexcept
{
    // Written as a negated test so that NaN, which fails both comparisons, is cleared too. Zeroing
    // tiny values keeps a fading state from sinking into slow denormal numbers.
    if (! (value < -1.0e-8f || value > 1.0e-8f))
        value = 0.0f;
}
} // namespace

ReverbCutFilters::ReverbCutFilters() = default;

ReverbCutFilters::Design ReverbCutFilters::design (float cutoffHz) const noexcept
{
    // The design of juce::dsp::LinkwitzRileyFilter, operation for operation.
    Design d;
    // The tangent maps the cut-off to the digital filter and grows without bound towards half the
    // sample rate, so callers must stay below that. At 48 kHz a cut-off of 12 kHz gives g = 1 and
    // h = 1 / (1 + 1.414 + 1), about 0.293.
    d.g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
    d.R2 = (float) std::sqrt (2.0);
    d.h = (float) (1.0 / (1.0 + d.R2 * d.g + d.g * d.g));
    return d;
}

void ReverbCutFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    lowCutStates.assign ((size_t) spec.numChannels, ChannelState {});
    highCutStates.assign ((size_t) spec.numChannels, ChannelState {});

    // 2400 steps at 48 kHz.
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
    std::fill (lowCutStates.begin(), lowCutStates.end(), ChannelState {});
    std::fill (highCutStates.begin(), highCutStates.end(), ChannelState {});
}

void ReverbCutFilters::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto numSamples = (int)context.getOutputBlock().getNumSamples();
    // At 44.1 kHz this is 19845 Hz, so a 20000 Hz low-pass is designed there; at 48 kHz the limit
    // of 21600 Hz changes nothing.
    const auto limit = 0.45f * (float)sampleRate;

    // Skipping first means that a block uses the cut-off from the end of its stretch of the ramp.
    // Going from 20000 to 8000 Hz over 2400 steps, a first block of 512 samples is filtered at
    // 17440 Hz.
    lowCutSmoothed.skip (numSamples);
    highCutSmoothed.skip (numSamples);

    const auto low = lowCutSmoothed.getCurrentValue();
    // An exact comparison is enough: a ramp at rest returns the same value, and the tangent is
    // then not computed again.
    if (low != appliedLowCut)
    {
        lowCutDesign = design (std::min (low, limit));
        appliedLowCut = low;
    }
    const auto high = highCutSmoothed.getCurrentValue();
    if (high != appliedHighCut)
    {
        highCutDesign = design (std::min (high, limit));
        appliedHighCut = high;
    }

    auto& block = context.getOutputBlock();
    if (context.isBypassed)
    {
        // The ramps have already moved on, while the filter states stay as they were.
        block.copyFrom (context.getInputBlock());
        return;
    }
    // States exist for the prepared channels only, so further channels are not filtered.
    const auto numChannels = std::min (block.getNumChannels(), lowCutStates.size());
    LinkwitzRileyStage::highThenLowPass (lowCutDesign, highCutDesign, lowCutStates.data(), highCutStates.data(),
                                         context.getInputBlock(), block, numChannels, numSamples);
    // Each JUCE filter snaps the states of all its channels at the end of a block.
    for (auto* states : { &lowCutStates, &highCutStates })
        for (auto& state : *states)
            for (auto* value : { &state.s1, &state.s2, &state.s3, &state.s4 })
                snap (*value);
}
} // namespace ZELaudio
