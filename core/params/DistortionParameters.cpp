#include "core/params/DistortionParameters.h"

#include "core/params/ParameterGroups.h"
#include "dsp/distortion/Distortion.h"

namespace
{
using ParameterFactory::makeBool;
using ParameterFactory::makeFloat;

std::array<const juce::String*, 8> layoutOrder (const DistortionIds& ids)
{
    return { &ids.model, &ids.bypass, &ids.link, &ids.drive, &ids.tone, &ids.output, &ids.mix, &ids.bias };
}
} // namespace

namespace DistortionParameters
{
void addGroup (ParameterLayout& layout, const DistortionIds& ids, const juce::String& groupId,
               const juce::String& groupName)
{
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
    for (const auto* id : layoutOrder (ids))
        if (auto* parameter = apvts.getParameter (*id))
            sectionList.addIfNotAlreadyThere (parameter);

    const auto raw = [&apvts] (const juce::String& id) { return rawValueOrZero (apvts, id); };

    distortion.modelParameter = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ids.model));
    distortion.setModel (juce::roundToInt (raw (ids.model)));
    distortion.setBypassed (raw (ids.bypass) != 0.0f);
    distortion.linkInOut.store (raw (ids.link) != 0.0f);
    distortion.setDriveDb (raw (ids.drive));
    distortion.setToneDb (raw (ids.tone));
    distortion.setOutput (raw (ids.output));
    distortion.setMix (raw (ids.mix));
    distortion.setBias (raw (ids.bias));
}

std::array<const juce::String*, 8> listenerIds (const DistortionIds& ids)
{
    return { &ids.bypass, &ids.link, &ids.drive, &ids.tone, &ids.output, &ids.mix, &ids.bias, &ids.model };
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
