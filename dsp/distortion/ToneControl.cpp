#include "dsp/distortion/ToneControl.h"

#include "dsp/common/DesignUnits.h"

namespace
{
constexpr float highShelfHz = 2000.0f;
constexpr float lowShelfHz = 200.0f;
constexpr float shelfQ = 0.71f;
} // namespace

ToneControl::ToneControl()
{
    designFilters (tone.load());
    for (auto& chain : chains)
        chain.reset();
}

void ToneControl::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Designing here sets the filters' order, so the per-block designs only overwrite
    // coefficients and never reallocate filter state on the audio thread.
    designFilters (tone.load());
    for (auto& chain : chains)
    {
        chain.get<0>().reset();
        chain.get<1>().reset();
    }
}

void ToneControl::designFilters (float t)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto highHz = DesignUnits::clampDesignFrequency (highShelfHz, sampleRate, 0.0f);
    const auto lowHz = DesignUnits::clampDesignFrequency (lowShelfHz, sampleRate, 0.0f);
    const auto high = Design::makeHighShelf (sampleRate, highHz, shelfQ, DesignUnits::gainFromDecibels (t));
    const auto low = Design::makeLowShelf (sampleRate, lowHz, shelfQ, DesignUnits::gainFromDecibels (-t));

    for (auto& chain : chains)
    {
        *chain.get<0>().coefficients = low;
        *chain.get<1>().coefficients = high;
    }
    designedTone = t;
    designedRate = sampleRate;
}

void ToneControl::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto t = tone.load();
    if (t != designedTone || sampleRate != designedRate)
        designFilters (t);

    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), chains.size());
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto channelBlock = block.getSingleChannelBlock (channel);
        juce::dsp::ProcessContextReplacing<float> channelContext (channelBlock);
        chains[channel].process (channelContext);
    }
}
