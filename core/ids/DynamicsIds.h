/*
 * Gives the de-esser and the compressor each an enum of controls and a struct that binds those
 * controls to parameter ids, with a main and an extra instance of both. Callers pick a set once
 * and then address controls by enumerator through operator[], or turn an incoming id into an
 * enumerator with find. Enum order and member order differ here: the enums set the list order,
 * while the initialisers follow the members.
 */
#pragma once

#include "core/ids/SectionIdSet.h"

#include <juce_core/juce_core.h>

namespace ParameterIds
{
inline const juce::String deEsserBypass { "deEsserBypass" };
inline const juce::String deEsserThreshold { "deEsserThreshold" };
// Becomes range in mainDeEsserIds, while its extra counterpart carries range in its own name.
inline const juce::String deEsserGainReductionLimit { "deEsserGainReductionLimit" };
inline const juce::String deEsserCrossOverFreq { "deEsserCrossOverFreq" };

inline const juce::String extraDeEssBypass { "extraDeEssBypass" };
inline const juce::String extraDeEssThresh { "extraDeEssThresh" };
inline const juce::String extraDeEssRange { "extraDeEssRange" };
inline const juce::String extraDeEssCrossFreq { "extraDeEssCrossFreq" };

// Becomes style in mainCompressorIds, the first member there but the second enumerator.
inline const juce::String comprPresetChoices { "comprPresetChoices" };
inline const juce::String compressorBypass { "compressorBypass" };
inline const juce::String compressorThreshold { "compressorThreshold" };
inline const juce::String compressorTimeConstants { "compressorTimeConstants" };
inline const juce::String compressorGainReductionLimit { "compressorGainReductionLimit" };
inline const juce::String compressorAutoMakeup { "compressorAutoMakeup" };
inline const juce::String compressorMakeup { "compressorMakeup" };
inline const juce::String compressorMix { "compressorMix" };
inline const juce::String compressorTone { "compressorTone" };

inline const juce::String extraCompStyleChoices { "extraCompStyleChoices" };
inline const juce::String extraCompBypass { "extraCompBypass" };
inline const juce::String extraCompThresh { "extraCompThresh" };
inline const juce::String extraCompTimeConst { "extraCompTimeConst" };
inline const juce::String extraCompRange { "extraCompRange" };
inline const juce::String extraCompAutoMakeup { "extraCompAutoMakeup" };
inline const juce::String extraCompMakeup { "extraCompMakeup" };
inline const juce::String extraCompMix { "extraCompMix" };
inline const juce::String extraCompTone { "extraCompTone" };
} // namespace ParameterIds

// The de-esser's parameters, in list order.
enum class DeEsserParameter
{
    bypass,
    threshold,
    crossover,
    range
};
constexpr size_t numDeEsserParameters = 4;
constexpr auto allDeEsserParameters = SectionIdSet::allParameters<DeEsserParameter, numDeEsserParameters>();

// The compressor's parameters, in list order.
enum class CompressorParameter
{
    bypass,
    style,
    threshold,
    makeup,
    timeConstants,
    mix,
    range,
    tone,
    autoMakeup
};
// autoMakeup is 8, so the count is 9; a new enumerator needs a new count, a member, a case below
// and an id in both sets.
constexpr size_t numCompressorParameters = 9;
constexpr auto allCompressorParameters = SectionIdSet::allParameters<CompressorParameter, numCompressorParameters>();

// One set of de-esser ids: the main set, the extra set, or a module's (the main set).
struct DeEsserIds
{
    // References, so a set copies no text, cannot be reassigned and needs the strings to outlive
    // it; the strings above live as long as the program.
    const juce::String& bypass;
    const juce::String& threshold;
    const juce::String& range;
    const juce::String& crossover;

    // Matches by name, which bridges the two orders: crossover is enumerator 2 but the fourth
    // member, and extraDeEsserIds[DeEsserParameter::crossover] yields extraDeEssCrossFreq.
    const juce::String& operator[] (DeEsserParameter parameter) const noexcept
    {
        switch (parameter)
        {
            case DeEsserParameter::bypass: return bypass;
            case DeEsserParameter::threshold: return threshold;
            case DeEsserParameter::crossover: return crossover;
            case DeEsserParameter::range: return range;
        }
        // A value outside the enum falls back to the bypass id instead of running off the end of a
        // function that must return a reference.
        return bypass;
    }

    bool find (const juce::String& parameterID, DeEsserParameter& found) const noexcept
    {
        return SectionIdSet::find<DeEsserParameter, numDeEsserParameters> (*this, parameterID, found);
    }
};

// The compressor's counterpart, for the main or the extra set. Its members start with style and
// its enum with bypass, so an enumerator's value must not be used as a member position.
struct CompressorIds
{
    const juce::String& style;
    const juce::String& bypass;
    const juce::String& threshold;
    const juce::String& timeConstants;
    const juce::String& range;
    const juce::String& autoMakeup;
    const juce::String& makeup;
    const juce::String& mix;
    const juce::String& tone;

    const juce::String& operator[] (CompressorParameter parameter) const noexcept
    {
        switch (parameter)
        {
            case CompressorParameter::bypass: return bypass;
            case CompressorParameter::style: return style;
            case CompressorParameter::threshold: return threshold;
            case CompressorParameter::makeup: return makeup;
            case CompressorParameter::timeConstants: return timeConstants;
            case CompressorParameter::mix: return mix;
            case CompressorParameter::range: return range;
            case CompressorParameter::tone: return tone;
            case CompressorParameter::autoMakeup: return autoMakeup;
        }
        return bypass;
    }

    bool find (const juce::String& parameterID, CompressorParameter& found) const noexcept
    {
        return SectionIdSet::find<CompressorParameter, numCompressorParameters> (*this, parameterID, found);
    }
};

inline const DeEsserIds mainDeEsserIds { ParameterIds::deEsserBypass, ParameterIds::deEsserThreshold,
                                         ParameterIds::deEsserGainReductionLimit, ParameterIds::deEsserCrossOverFreq };
// The order is bypass, threshold, range, crossover, as the members are declared, not as
// DeEsserParameter lists them.
inline const DeEsserIds extraDeEsserIds { ParameterIds::extraDeEssBypass, ParameterIds::extraDeEssThresh,
                                          ParameterIds::extraDeEssRange, ParameterIds::extraDeEssCrossFreq };

inline const CompressorIds mainCompressorIds {
    ParameterIds::comprPresetChoices, ParameterIds::compressorBypass, ParameterIds::compressorThreshold,
    ParameterIds::compressorTimeConstants, ParameterIds::compressorGainReductionLimit,
    ParameterIds::compressorAutoMakeup, ParameterIds::compressorMakeup, ParameterIds::compressorMix,
    ParameterIds::compressorTone
};
// Nine ids for nine reference members: leaving one out does not compile, but exchanging two does.
// The fifth, extraCompRange, lands in range, which is enumerator 6.
inline const CompressorIds extraCompressorIds {
    ParameterIds::extraCompStyleChoices, ParameterIds::extraCompBypass, ParameterIds::extraCompThresh,
    ParameterIds::extraCompTimeConst, ParameterIds::extraCompRange, ParameterIds::extraCompAutoMakeup,
    ParameterIds::extraCompMakeup, ParameterIds::extraCompMix, ParameterIds::extraCompTone
};
