/*
 * Names the EQ's twelve controls once as an enum and binds them to two sets of parameter ids, main
 * and extra. Code that takes an EqIds works on either set without knowing which: it asks
 * operator[] for the id of a control, or hands find an id that has arrived and gets the control
 * back. No state changes after start-up; the sets are constant references to the strings.
 */
#pragma once

#include "core/ids/SectionIdSet.h"

#include <juce_core/juce_core.h>

namespace ParameterIds
{
// Master and bypass are two separate parameters: eqMaster is enumerator 0 and eqBypass enumerator
// 1.
inline const juce::String eqMaster { "eqMaster" };
inline const juce::String eqBypass { "eqBypass" };
inline const juce::String lowCutFreq { "lowCutFreq" };
inline const juce::String lowPeakFreq { "lowPeakFreq" };
inline const juce::String lowPeakGain { "lowPeakGain" };
inline const juce::String lowMidFreq { "lowMidFreq" };
inline const juce::String lowMidGain { "lowMidGain" };
inline const juce::String midHighFreq { "midHighFreq" };
inline const juce::String midHighGain { "midHighGain" };
inline const juce::String highShelfFreq { "highShelfFreq" };
inline const juce::String highShelfGain { "highShelfGain" };
// Becomes style, the last slot of mainEqIds.
inline const juce::String eqChoices { "eqChoices" };

// Every id in this second group starts with extraEq, also where the main id has no eq in it, as
// with lowCutFreq and extraEqLowCutFreq.
inline const juce::String extraEqMaster { "extraEqMaster" };
inline const juce::String extraEqBypass { "extraEqBypass" };
inline const juce::String extraEqLowCutFreq { "extraEqLowCutFreq" };
inline const juce::String extraEqLowPeakFreq { "extraEqLowPeakFreq" };
inline const juce::String extraEqLowPeakGain { "extraEqLowPeakGain" };
inline const juce::String extraEqLowMidFreq { "extraEqLowMidFreq" };
inline const juce::String extraEqLowMidGain { "extraEqLowMidGain" };
inline const juce::String extraEqMidHighFreq { "extraEqMidHighFreq" };
inline const juce::String extraEqMidHighGain { "extraEqMidHighGain" };
inline const juce::String extraEqHighShelfFreq { "extraEqHighShelfFreq" };
inline const juce::String extraEqHighShelfGain { "extraEqHighShelfGain" };
inline const juce::String extraEqChoices { "extraEqChoices" };
} // namespace ParameterIds

// The EQ's parameters, in layout and list order.
enum class EqParameter
{
    master,
    bypass,
    // The low cut has a frequency and no gain; the four bands after it each take a frequency and
    // then a gain.
    lowCutFreq,
    lowPeakFreq,
    lowPeakGain,
    lowMidFreq,
    lowMidGain,
    midHighFreq,
    midHighGain,
    highShelfFreq,
    highShelfGain,
    style
};
// style is 11, so 12. A control added after style needs this raised to 13, or allEqParameters will
// not reach it.
constexpr size_t numEqParameters = 12;
constexpr auto allEqParameters = SectionIdSet::allParameters<EqParameter, numEqParameters>();

// One set of EQ ids: the main set (also the EQ module's) or the extra set.
struct EqIds
{
    const juce::String& master;
    const juce::String& bypass;
    // Shares its name with a string in ParameterIds; inside this struct the plain name means the
    // member, which in extraEqIds refers to extraEqLowCutFreq instead.
    const juce::String& lowCutFreq;
    const juce::String& lowPeakFreq;
    const juce::String& lowPeakGain;
    const juce::String& lowMidFreq;
    const juce::String& lowMidGain;
    const juce::String& midHighFreq;
    const juce::String& midHighGain;
    const juce::String& highShelfFreq;
    const juce::String& highShelfGain;
    const juce::String& style;

    const juce::String& operator[] (EqParameter parameter) const noexcept
    {
        switch (parameter)
        {
            case EqParameter::master: return master;
            case EqParameter::bypass: return bypass;
            case EqParameter::lowCutFreq: return lowCutFreq;
            case EqParameter::lowPeakFreq: return lowPeakFreq;
            case EqParameter::lowPeakGain: return lowPeakGain;
            case EqParameter::lowMidFreq: return lowMidFreq;
            case EqParameter::lowMidGain: return lowMidGain;
            case EqParameter::midHighFreq: return midHighFreq;
            case EqParameter::midHighGain: return midHighGain;
            case EqParameter::highShelfFreq: return highShelfFreq;
            case EqParameter::highShelfGain: return highShelfGain;
            case EqParameter::style: return style;
        }
        // The fallback is master, the first enumerator, for a value outside the enum.
        return master;
    }

    bool find (const juce::String& parameterID, EqParameter& found) const noexcept
    {
        return SectionIdSet::find<EqParameter, numEqParameters> (*this, parameterID, found);
    }
};

inline const EqIds mainEqIds {
    ParameterIds::eqMaster, ParameterIds::eqBypass, ParameterIds::lowCutFreq, ParameterIds::lowPeakFreq,
    ParameterIds::lowPeakGain, ParameterIds::lowMidFreq, ParameterIds::lowMidGain, ParameterIds::midHighFreq,
    ParameterIds::midHighGain, ParameterIds::highShelfFreq, ParameterIds::highShelfGain, ParameterIds::eqChoices
};
// Positions follow the members, which here match the enum: the fourth id, extraEqLowPeakFreq, is
// lowPeakFreq with value 3.
inline const EqIds extraEqIds {
    ParameterIds::extraEqMaster, ParameterIds::extraEqBypass, ParameterIds::extraEqLowCutFreq,
    ParameterIds::extraEqLowPeakFreq, ParameterIds::extraEqLowPeakGain, ParameterIds::extraEqLowMidFreq,
    ParameterIds::extraEqLowMidGain, ParameterIds::extraEqMidHighFreq, ParameterIds::extraEqMidHighGain,
    ParameterIds::extraEqHighShelfFreq, ParameterIds::extraEqHighShelfGain, ParameterIds::extraEqChoices
};
