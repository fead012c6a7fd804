/*
 * Declares the distortion parameters as a layout group and later carries their current values into
 * a Distortion. The group has to be in the layout from which the parameter state is built, because
 * push finds each parameter there by the same ids. The free functions at the end apply the shared
 * group code to the main and the extra set.
 */
#include "core/params/DistortionParameters.h"

#include "core/params/ParameterGroups.h"
#include "dsp/distortion/Distortion.h"
#include "dsp/distortion/DistortionBinding.h"

namespace
{
using ParameterFactory::makeBool;
using ParameterFactory::makeFloat;
} // namespace

namespace DistortionParameters
{
void addGroup (ParameterLayout& layout, const DistortionIds& ids, const juce::String& groupId,
               const juce::String& groupName)
{
    // Both sets show the same parameter names; only the ids and the group tell them apart.
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> (
        groupId, groupName, "|",
        makeChoiceParameter (ids.model, "Distortion Model", { "Tape", "Soft Clipper", "Tube", "Fuzz" }, 0),
        makeBool (ids.bypass, "Distortion Bypass", false), makeBool (ids.link, "Distortion In/Out Link", true),
        makeFloat (ids.drive, "Distortion Drive", 0.0f, 24.0f, 0.0f),
        makeFloat (ids.tone, "Distortion Tone", -2.0f, 2.0f, 0.0f),
        makeFloat (ids.output, "Distortion Output", -24.0f, 24.0f, 0.0f),
        makeFloat (ids.mix, "Distortion Mix", 0.0f, 1.0f, 1.0f),
        makeFloat (ids.bias, "Distortion Bias", 0.0f, 1.0f, 0.0f)));
}

void push (juce::AudioProcessorValueTreeState& apvts, const DistortionIds& ids, Distortion& distortion,
           juce::Array<juce::RangedAudioParameter*>& sectionList)
{
    // An id the state does not know gives null and is skipped, so no null enters the list.
    for (const auto parameter : allDistortionParameters)
        if (auto* object = apvts.getParameter (ids[parameter]))
            sectionList.addIfNotAlreadyThere (object);

    // Set before the values are applied. The cast gives null if the parameter is missing or is not
    // a choice.
    distortion.modelParameter = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ids.model));
    const DistortionBinding binding (distortion, ids);
    for (const auto parameter : allDistortionParameters)
        binding.apply (parameter, rawValueOrZero (apvts, ids[parameter]));
}

// Holds addresses, not copies, so the strings behind ids must outlive the list.
std::array<const juce::String*, numDistortionParameters> listenerIds (const DistortionIds& ids)
{
    std::array<const juce::String*, numDistortionParameters> list {};
    for (const auto parameter : allDistortionParameters)
        list[(size_t) parameter] = &ids[parameter];
    return list;
}
} // namespace DistortionParameters

//==============================================================================
void addDistortionParameters (ParameterLayout& layout)
{
    DistortionParameters::addGroup (layout, mainDistortionIds, "dist", "Distortion");
}

void addExtraDistortionParameters (ParameterLayout& layout)
{
    DistortionParameters::addGroup (layout, extraDistortionIds, "extraTabDist", "Extra Tab Distortion");
}
