#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>

// Block helpers of the time section: meter read-outs and the split of host blocks longer
// than prepared (audio thread, no state).
namespace TimeBlock
{
// Level the meters show for a stage that does not run, dB.
constexpr float idleDb = -60.0f;

// 20 log10 of the largest magnitude, floored at -100 dB (-100 for silence).
float peakDb (const float* samples, int numSamples) noexcept;

// Publishes the peak of channel 0 to left and of channel 1 to right; a one-channel block
// gives both the same level. A block with no channel or no sample publishes nothing.
void publish (const juce::dsp::AudioBlock<float>& block, std::atomic<float>& left, std::atomic<float>& right) noexcept;

// Calls processSegment on consecutive segments of at most maximumSamples of the block's first
// maximumChannels channels; nothing for an empty block or a maximum of 0.
template <typename ProcessSegment>
void forEachSegment (juce::dsp::AudioBlock<float> block, int maximumChannels, int maximumSamples,
                     ProcessSegment&& processSegment)
{
    block = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), (size_t)std::max (0, maximumChannels)));
    const auto total = (int)block.getNumSamples();
    if (block.getNumChannels() == 0 || total == 0 || maximumSamples <= 0)
        return;
    for (int start = 0; start < total; start += maximumSamples)
        processSegment (block.getSubBlock ((size_t)start, (size_t)std::min (maximumSamples, total - start)));
}
} // namespace TimeBlock
