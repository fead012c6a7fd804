/*
 * Builds the equaliser's parameter group for a given id set and copies the current values from the
 * parameter state into an EQ. The group goes into the layout first; push later finds the
 * parameters by the same ids and passes them through an EqBinding. Ranges and defaults are written
 * once, so the main and extra equalisers differ only in ids and group names.
 */
#include "core/params/EqParameters.h"

#include "core/params/MetaParameter.h"
#include "core/params/ParameterGroups.h"
#include "dsp/eq/EQ.h"
#include "dsp/eq/EqBinding.h"

namespace
{
using MetaFloat = Utility::MetaParameter<juce::AudioParameterFloat>;
using MetaChoice = Utility::MetaParameter<juce::AudioParameterChoice>;

// The centre must lie strictly between start and end. With 20, 20000 and 1000 the control's middle
// reads 1000, where a linear range would read 10010, which leaves far more travel for the low
// frequencies.
juce::NormalisableRange<float> skewedRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range { start, end, 0.01f };
    range.setSkewForCentre (centre);
    return range;
}

std::unique_ptr<MetaFloat> bandFrequency (const juce::String& id, const juce::String& name, float defaultHz)
{
    return std::make_unique<MetaFloat> (juce::ParameterID { id, 1 }, name, skewedRange (20.0f, 20000.0f, 1000.0f),
                                        defaultHz);
}

// The range is symmetric, so the default of 0 sits exactly at the middle of the control.
std::unique_ptr<MetaFloat> bandGain (const juce::String& id, const juce::String& name)
{
    return std::make_unique<MetaFloat> (juce::ParameterID { id, 1 }, name,
                                        juce::NormalisableRange<float> { -24.0f, 24.0f, 0.01f }, 0.0f);
}
} // namespace

namespace EqParameters
{
std::unique_ptr<juce::AudioProcessorParameterGroup> makeGroup (const EqIds& ids, const juce::String& groupId,
                                                              const juce::String& groupName)
{
    // The master, the bands and the style are wrapped as meta parameters, while the bypass and the
    // low cut are plain ones. The low cut has its own skew: 110 is at mid-travel and the default
    // of 80 lies a little below it.
    return std::make_unique<juce::AudioProcessorParameterGroup> (
        groupId, groupName, "|",
        std::make_unique<MetaFloat> (juce::ParameterID { ids.master, 1 }, "EQ Master",
                                     juce::NormalisableRange<float> { 0.0f, 100.0f, 0.01f }, 0.0f),
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids.bypass, 1 }, "EQ Bypass", false),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ids.lowCutFreq, 1 }, "EQ Low Cut",
                                                     skewedRange (20.0f, 600.0f, 110.0f), 80.0f),
        bandFrequency (ids.lowPeakFreq, "EQ Low Frequency", 210.0f),
        bandGain (ids.lowPeakGain, "EQ Low Gain"),
        bandFrequency (ids.lowMidFreq, "EQ Mid Frequency", 1000.0f),
        bandGain (ids.lowMidGain, "EQ Mid Gain"),
        bandFrequency (ids.midHighFreq, "EQ High Frequency", 4000.0f),
        bandGain (ids.midHighGain, "EQ High Gain"),
        bandFrequency (ids.highShelfFreq, "EQ High Shelf Frequency", 11000.0f),
        bandGain (ids.highShelfGain, "EQ High Shelf Gain"),
        std::make_unique<MetaChoice> (juce::ParameterID { ids.style, 1 }, "EQ Style",
                                      juce::StringArray { "Classic", "Pop", "Modern", "Vintage" }, 0));
}

// Places each address at its enum value and copies no string, so the strings behind ids must
// outlive the list.
IdList listOrder (const EqIds& ids)
{
    IdList list {};
    for (const auto parameter : allEqParameters)
        list[(size_t) parameter] = &ids[parameter];
    return list;
}

void push (EQ& eq, const EqIds& ids, juce::AudioProcessorValueTreeState& state)
{
    // The choice pointer is set before the values are applied, and is null if the id is missing or
    // not a choice.
    eq.styleParameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.style));
    // The style comes last, so its band shapes stand after the push.
    const EqBinding binding (eq, ids);
    // The order comes from allEqParameters itself, so moving the style within that list would also
    // move it in this push.
    for (const auto parameter : allEqParameters)
        binding.apply (parameter, rawValueOrZero (state, ids[parameter]), nullptr);
}
} // namespace EqParameters

//==============================================================================
void addEqParameters (ParameterLayout& layout)
{
    layout.add (EqParameters::makeGroup (mainEqIds, "eq", "EQ"));
}

void addExtraEqParameters (ParameterLayout& layout)
{
    layout.add (EqParameters::makeGroup (extraEqIds, "extraTabEq", "Extra Tab EQ"));
}
