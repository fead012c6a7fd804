#pragma once

#include <juce_dsp/juce_dsp.h>

// juce::dsp::Gain::process with the same results, cheaper while the gain does not glide:
// a steady gain is one multiplication per sample, and a steady gain of exactly 1 leaves the
// samples as they are (x * 1 is x). A gliding gain or a bypassed context goes to the Gain
// itself. Audio thread; no allocation.
namespace SteadyGain
{
template <typename ProcessContext>
void process (juce::dsp::Gain<float>& gain, const ProcessContext& context) noexcept
{
    if (context.isBypassed || gain.isSmoothing() || context.usesSeparateInputAndOutputBlocks())
    {
        gain.process (context);
        return;
    }
    const auto value = gain.getGainLinear();
    if (value != 1.0f)
        context.getOutputBlock().multiplyBy (value);
}
} // namespace SteadyGain
