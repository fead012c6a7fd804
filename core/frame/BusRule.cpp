/*
 * Decides which main bus layouts are accepted and fills output channels that have no input of
 * their own.
 */
#include "core/frame/BusRule.h"

bool BusRule::accepts (const juce::AudioProcessor::BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto input = layouts.getMainInputChannelSet();
    // A disabled output is neither mono nor stereo, so it is refused here too.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return input == output
           || (allowsMonoInStereoOut && input == juce::AudioChannelSet::mono()
               && output == juce::AudioChannelSet::stereo());
}

void BusRule::setUpChannels (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs) noexcept
{
    // Bounded by the buffer, so a channel it lacks is not written.
    const auto outputs = juce::jmin (numOutputs, buffer.getNumChannels());
    if (numInputs == 1 && outputs == 2)
    {
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
        return;
    }
    for (int channel = numInputs; channel < outputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}
