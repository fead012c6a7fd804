/*
 * Maps each distortion control to its parameter id, so that code written against one enum serves
 * both the main and the extra set. The id strings are single shared objects; a DistortionIds holds
 * only references to them, operator[] turns an enumerator into its id and find goes the other way.
 * The enum, its count, the struct's members and the two initialisers have to change together.
 */
#pragma once

#include "core/ids/SectionIdSet.h"

#include <juce_core/juce_core.h>

namespace ParameterIds
{
inline const juce::String distModel { "distModel" };
inline const juce::String distBypass { "distBypass" };
// Fills the link slot of the main set, so mainDistortionIds[DistortionParameter::link] yields
// autoGain.
inline const juce::String autoGain { "autoGain" };
inline const juce::String distDrive { "distDrive" };
inline const juce::String paramTone { "paramTone" };
inline const juce::String paramDistOutput { "paramDistOutput" };
inline const juce::String distMix { "distMix" };
inline const juce::String distBias { "distBias" };

// The capital E is part of the id, as JUCE compares strings case-sensitively.
inline const juce::String ExtradistModel { "ExtradistModel" };
inline const juce::String ExtradistBypass { "ExtradistBypass" };
inline const juce::String ExtraautoGain { "ExtraautoGain" };
inline const juce::String ExtradistDrive { "ExtradistDrive" };
inline const juce::String ExtraparamTone { "ExtraparamTone" };
inline const juce::String ExtraparamDistOutput { "ExtraparamDistOutput" };
inline const juce::String ExtradistMix { "ExtradistMix" };
inline const juce::String ExtradistBias { "ExtradistBias" };
} // namespace ParameterIds

// The distortion's parameters, in layout and list order.
enum class DistortionParameter
{
    model,
    bypass,
    link,
    drive,
    tone,
    output,
    mix,
    bias
};
// Last enumerator plus one: bias is 7, so 8. A smaller count would not cover bias.
constexpr size_t numDistortionParameters = 8;
constexpr auto allDistortionParameters = SectionIdSet::allParameters<DistortionParameter, numDistortionParameters>();

// One set of distortion ids: the main set (also the Distortion module's) or the extra set.
struct DistortionIds
{
    const juce::String& model;
    const juce::String& bypass;
    const juce::String& link;
    const juce::String& drive;
    const juce::String& tone;
    const juce::String& output;
    const juce::String& mix;
    const juce::String& bias;

    const juce::String& operator[] (DistortionParameter parameter) const noexcept
    {
        switch (parameter)
        {
            case DistortionParameter::model: return model;
            case DistortionParameter::bypass: return bypass;
            case DistortionParameter::link: return link;
            case DistortionParameter::drive: return drive;
            case DistortionParameter::tone: return tone;
            case DistortionParameter::output: return output;
            case DistortionParameter::mix: return mix;
            case DistortionParameter::bias: return bias;
        }
        // Reached only by a value outside the enumerators, such as a cast of 8. With no default in
        // the switch, compilers can warn about an enumerator that has no case.
        return model;
    }

    bool find (const juce::String& parameterID, DistortionParameter& found) const noexcept
    {
        return SectionIdSet::find<DistortionParameter, numDistortionParameters> (*this, parameterID, found);
    }
};

// Filled by position; as every member has the same type, two swapped ids would still compile.
inline const DistortionIds mainDistortionIds {
    ParameterIds::distModel, ParameterIds::distBypass, ParameterIds::autoGain, ParameterIds::distDrive,
    ParameterIds::paramTone, ParameterIds::paramDistOutput, ParameterIds::distMix, ParameterIds::distBias
};
inline const DistortionIds extraDistortionIds {
    ParameterIds::ExtradistModel, ParameterIds::ExtradistBypass, ParameterIds::ExtraautoGain,
    ParameterIds::ExtradistDrive, ParameterIds::ExtraparamTone, ParameterIds::ExtraparamDistOutput,
    ParameterIds::ExtradistMix, ParameterIds::ExtradistBias
};
