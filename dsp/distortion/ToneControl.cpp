#include "dsp/distortion/ToneControl.h"

#include "dsp/distortion/DistortionUnits.h"

namespace
{
constexpr double highShelfHz = 2000.0;
constexpr double lowShelfHz = 200.0;
constexpr float shelfQ = 0.71f;
} // namespace

ToneControl::ToneControl()
{
    designFilters();
    for (auto& chain : chains)
        chain.reset();
}

void ToneControl::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Designing here sets the filters' order, so the per-block designs only overwrite
    // coefficients and never reallocate filter state on the audio thread.
    designFilters();
    for (auto& chain : chains)
    {
        chain.get<0>().reset();
        chain.get<1>().reset();
    }
}

void ToneControl::designFilters()
{
    const auto t = tone.load();
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto high = Design::makeHighShelf (sampleRate, (float) DistortionUnits::clampToRate (highShelfHz, sampleRate),
                                             shelfQ, DistortionUnits::gainFromDecibels (t));
    const auto low = Design::makeLowShelf (sampleRate, (float) DistortionUnits::clampToRate (lowShelfHz, sampleRate),
                                           shelfQ, DistortionUnits::gainFromDecibels (-t));

    for (auto& chain : chains)
    {
        *chain.get<0>().coefficients = low;
        *chain.get<1>().coefficients = high;
    }
}

void ToneControl::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    designFilters();

    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), chains.size());
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto channelBlock = block.getSingleChannelBlock (channel);
        juce::dsp::ProcessContextReplacing<float> channelContext (channelBlock);
        chains[channel].process (channelContext);
    }
}
