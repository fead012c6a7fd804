/*
 * Runs the distortion for the module frame. Parameter values reach it through push() or, one
 * change at a time, through the binding, while process() passes on the transport state and then
 * the audio. The In/Out link exists only after attachToState(), and serviceControls() drives it.
 */
#include "modules/distortion/DistortionModuleSection.h"

#include "core/frame/ControlThreadGuard.h"
#include "core/params/DistortionParameters.h"

#include <cmath>

// The binding works on the distortion member, which is declared before it and so is constructed
// first.
DistortionModuleSection::DistortionModuleSection() : binding (distortion, mainDistortionIds) {}

std::vector<juce::String> DistortionModuleSection::listenerIds() const
{
    const auto& ids = mainDistortionIds;
    return { ids.bypass, ids.link, ids.drive, ids.tone, ids.output, ids.mix, ids.bias, ids.model };
}

void DistortionModuleSection::push (juce::AudioProcessorValueTreeState& state)
{
    DistortionParameters::push (state, mainDistortionIds, distortion, parameterList);
}

void DistortionModuleSection::parameterChanged (const juce::String& parameterID, float newValue)
{
    binding.parameterChanged (parameterID, newValue);
}

void DistortionModuleSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    distortion.prepare (spec);
}

void DistortionModuleSection::process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead)
{
    // Counts as stopped when there is no play head or it gives no position.
    auto hostPlaying = false;
    if (playHead != nullptr)
        if (const auto position = playHead->getPosition())
            hostPlaying = position->getIsPlaying();
    distortion.setHostPlaying (hostPlaying);

    // The block wraps the buffer's own memory, so the result replaces the input without a copy.
    juce::dsp::AudioBlock<float> block (buffer);
    distortion.process (juce::dsp::ProcessContextReplacing<float> (block));
}

int DistortionModuleSection::latencySamples() const
{
    return static_cast<int> (distortion.getOversamplingLatencySamples());
}

// Rounded up, so 3.5 samples count as 4, and zero until an oversampler exists.
int DistortionModuleSection::maximumLatencySamples() const
{
    return distortion.oversampler != nullptr ? static_cast<int> (std::ceil (distortion.oversampler->getLatencyInSamples()))
                                             : 0;
}

void DistortionModuleSection::attachToState (juce::AudioProcessorValueTreeState& state, ControlThreadGuard& guard)
{
    // The callback keeps a reference to the guard, which must outlive the link.
    link = std::make_unique<DistortionLinkFollower> (state, mainDistortionIds, [&guard] { guard.request(); });
}

void DistortionModuleSection::serviceControls()
{
    if (link != nullptr)
        link->service();
}
