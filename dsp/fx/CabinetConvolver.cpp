/*
 * Keeps all cabinets ready and moves the sound between them with three indices: requested is the
 * last choice, current the cabinet that sounds or fades in, and previous the one fading out, or -1
 * when no crossfade runs. Selecting only notes the request; process turns it into a switch at the
 * start of a block once no crossfade is under way. During a crossfade both cabinets convolve the
 * same input, which doubles the work. The resets and prepare skip the fade and jump straight to
 * the requested cabinet.
 */
#include "dsp/fx/CabinetConvolver.h"

#include "dsp/convolution/ImpulseResponseAssets.h"
#include "dsp/fx/FxBlock.h"

namespace
{
constexpr double crossfadeSeconds = 0.05;
} // namespace

CabinetConvolver::CabinetConvolver()
    : cabinets { { juce::dsp::Convolution (loaderQueue), juce::dsp::Convolution (loaderQueue),
                   juce::dsp::Convolution (loaderQueue) } }
{
    // The loader decodes them in the background; prepare waits for it and builds them.
    for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
    {
        const auto asset = ImpulseResponseAssets::cabinet (cabinet);
        cabinets[(size_t) cabinet].loadImpulseResponse (
            asset.data, (size_t) asset.size, juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
            juce::dsp::Convolution::Normalise::yes);
    }
    fadeIn.setCurrentAndTargetValue (1.0f);
}

CabinetConvolver::~CabinetConvolver() = default;

void CabinetConvolver::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto cabinetSpec = spec;
    // A spec of six channels becomes 2 and one of zero becomes 1; the convolution handles at most
    // two.
    cabinetSpec.numChannels = (juce::uint32) juce::jlimit (1, 2, (int) spec.numChannels);
    cabinetSpec.maximumBlockSize = (juce::uint32) juce::jmax (1, (int) spec.maximumBlockSize);

    // Each prepare runs what waits in the loader's queue first, so every response is in
    // place and built for this rate and block size when it returns.
    for (auto& cabinet : cabinets)
        cabinet.prepare (cabinetSpec);

    // Sized here so that process need not allocate; later blocks must not be longer than the
    // prepared maximum.
    fadeBuffer.setSize ((int) cabinetSpec.numChannels, (int) cabinetSpec.maximumBlockSize, false, false, true);
    // The fade counts in samples: 2400 steps at 48000 Hz.
    fadeIn.reset (spec.sampleRate, crossfadeSeconds);
    fadeIn.setCurrentAndTargetValue (1.0f);
    current = requested;
    previous = -1;
    prepared = true;
}

void CabinetConvolver::reset() noexcept
{
    for (auto& cabinet : cabinets)
        cabinet.reset();
    current = requested;
    previous = -1;
    fadeIn.setCurrentAndTargetValue (1.0f);
}

void CabinetConvolver::resetActive() noexcept
{
    current = requested;
    previous = -1;
    fadeIn.setCurrentAndTargetValue (1.0f);
    // Follows the change of current, so the cabinet about to sound is the one cleared.
    cabinets[(size_t) current].reset();
}

// Later calls replace earlier ones: choosing 1 and then 2 during a crossfade leads to 2 alone.
void CabinetConvolver::select (int cabinet) noexcept
{
    if (cabinet >= 0 && cabinet < numCabinets)
        requested = cabinet;
}

void CabinetConvolver::beginSwitch() noexcept
{
    previous = current;
    current = requested;
    // Drops the tail left from this cabinet's last use, which would otherwise be heard again as it
    // fades in.
    cabinets[(size_t) current].reset();
    // Both lines are needed: the first puts the gain at 0, the second starts the ramp to 1.
    fadeIn.setCurrentAndTargetValue (0.0f);
    fadeIn.setTargetValue (1.0f);
}

void CabinetConvolver::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! prepared)
        return;

    auto wet = FxBlock::firstTwoChannels (block).getSubsetChannelBlock (
        0, juce::jmin (block.getNumChannels(), (size_t) fadeBuffer.getNumChannels()));
    if (wet.getNumChannels() == 0 || wet.getNumSamples() == 0)
        return;

    if (previous < 0 && requested != current)
        beginSwitch();

    if (previous < 0)
    {
        cabinets[(size_t) current].process (juce::dsp::ProcessContextReplacing<float> (wet));
        return;
    }

    auto fading = juce::dsp::AudioBlock<float> (fadeBuffer)
                      .getSubsetChannelBlock (0, wet.getNumChannels())
                      .getSubBlock (0, wet.getNumSamples());
    // Copied first, because the current cabinet overwrites the input in wet.
    fading.copyFrom (wet);
    cabinets[(size_t) previous].process (juce::dsp::ProcessContextReplacing<float> (fading));
    cabinets[(size_t) current].process (juce::dsp::ProcessContextReplacing<float> (wet));

    for (size_t i = 0; i < wet.getNumSamples(); ++i)
    {
        // Drawn once per sample, outside the channel loop, so both channels share one gain and the
        // fade keeps its length. At 0.25 the new cabinet gives a quarter and the old one three
        // quarters.
        const auto gain = fadeIn.getNextValue();
        for (size_t channel = 0; channel < wet.getNumChannels(); ++channel)
        {
            auto& sample = wet.getChannelPointer (channel)[i];
            sample = gain * sample + (1.0f - gain) * fading.getChannelPointer (channel)[i];
        }
    }
    // If the ramp ends inside a block, the gain stays 1 for the rest of it, so the old cabinet is
    // already silent when it is dropped.
    if (! fadeIn.isSmoothing())
        previous = -1;
}
