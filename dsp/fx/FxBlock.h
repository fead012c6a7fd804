#pragma once

#include <juce_dsp/juce_dsp.h>

// Block helpers shared by the FX effects (audio thread, no state).
namespace FxBlock
{
// The start of an effect's block: false for a block without channels or samples (nothing
// to do), else the block with its non-finite samples zeroed (so one bad sample cannot lock
// up a delay line's feedback or a filter state for good).
bool takeInput (juce::dsp::AudioBlock<float>& block) noexcept;

// The first two channels of a block (fewer if it has fewer).
juce::dsp::AudioBlock<float> firstTwoChannels (const juce::dsp::AudioBlock<float>& block) noexcept;

// Runs a one-channel processor over one channel of a block, in place.
template <typename Processor>
void processChannel (Processor& processor, const juce::dsp::AudioBlock<float>& block, size_t channel) noexcept
{
    auto single = block.getSingleChannelBlock (channel);
    processor.process (juce::dsp::ProcessContextReplacing<float> (single));
}

// The mono path of the two-unit effects: both units process a copy of the block's only
// channel (in the two channels of the work buffer), and the channel takes their average.
template <typename UnitA, typename UnitB>
void processMonoWithBothUnits (UnitA& unitA, UnitB& unitB, const juce::dsp::AudioBlock<float>& block,
                               juce::AudioBuffer<float>& workBuffer) noexcept
{
    const auto numSamples = block.getNumSamples();
    auto* channel = block.getChannelPointer (0);
    juce::dsp::AudioBlock<float> work (workBuffer);
    work = work.getSubBlock (0, numSamples);
    work.getSingleChannelBlock (0).copyFrom (block);
    work.getSingleChannelBlock (1).copyFrom (block);
    processChannel (unitA, work, 0);
    processChannel (unitB, work, 1);
    const auto* left = work.getChannelPointer (0);
    const auto* right = work.getChannelPointer (1);
    for (size_t i = 0; i < numSamples; ++i)
        channel[i] = 0.5f * (left[i] + right[i]);
}

// The stereo path of the two-unit effects: unit A on channel 0, unit B on channel 1; further
// channels are left as they are.
template <typename UnitA, typename UnitB>
void processStereoWithOneUnitEach (UnitA& unitA, UnitB& unitB, const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() < 2)
        return;
    processChannel (unitA, block, 0);
    processChannel (unitB, block, 1);
}
} // namespace FxBlock
