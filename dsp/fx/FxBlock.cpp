#include "dsp/fx/FxBlock.h"

#include "dsp/eq/EQ.h"
#include "dsp/common/NonFiniteGuard.h"

namespace FxBlock
{
void zeroNonFinite (juce::dsp::AudioBlock<float>& block) noexcept
{
    NonFiniteGuard::zeroNonFinite (block);
}

bool takeInput (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return false;
    zeroNonFinite (block);
    return true;
}

void clearFilterStates (EQ& eq) noexcept
{
    std::atomic<bool>* const stageBypasses[] = { &eq.lowCutBypassed,   &eq.lowShelfBypassed, &eq.lowPeakBypassed,
                                                 &eq.lowMidBypassed,   &eq.midHighBypassed,  &eq.highCutBypassed,
                                                 &eq.highShelfBypassed };
    bool wasBypassed[std::size (stageBypasses)];
    for (size_t stage = 0; stage < std::size (stageBypasses); ++stage)
        wasBypassed[stage] = stageBypasses[stage]->exchange (true);

    // One silent sample per channel, passed through unchanged with every stage bypassed.
    float silence[2] = { 0.0f, 0.0f };
    float* channels[] = { silence, silence + 1 };
    juce::dsp::AudioBlock<float> block (channels, 2, 1);
    eq.process (juce::dsp::ProcessContextReplacing<float> (block));

    for (size_t stage = 0; stage < std::size (stageBypasses); ++stage)
        stageBypasses[stage]->store (wasBypassed[stage]);
}

juce::dsp::AudioBlock<float> firstTwoChannels (const juce::dsp::AudioBlock<float>& block) noexcept
{
    return block.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, block.getNumChannels()));
}
} // namespace FxBlock
