/*
 * Screens an effect's input block before processing and narrows a block to its first two channels.
 */
#include "dsp/fx/FxBlock.h"

#include "dsp/common/NonFiniteGuard.h"

namespace FxBlock
{
bool takeInput (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return false;
    NonFiniteGuard::zeroNonFinite (block);
    return true;
}

// The result refers to the same samples, so writing to it changes the block.
juce::dsp::AudioBlock<float> firstTwoChannels (const juce::dsp::AudioBlock<float>& block) noexcept
{
    return block.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, block.getNumChannels()));
}
} // namespace FxBlock
