/*
 * Gives the time section's parameters one enum and two sets of id strings, so the same code can
 * serve the main and the extra controls. A caller walks allTimeParameters and indexes a TimeIds to
 * get each id string; find goes the other way, from an incoming id back to the enum value. A
 * TimeIds stores references to the shared constants, not copies. The enum, its count, the switch
 * and both initialisers describe the same fourteen parameters and have to change together.
 */
#pragma once

#include "core/ids/SectionIdSet.h"

#include <juce_core/juce_core.h>

namespace ParameterIds
{
// The text of each id is the key by which AudioProcessorValueTreeState looks a parameter up and
// saves its value. Changing a text, unlike renaming a constant, cuts the link to values saved
// earlier.
inline const juce::String timeBypass { "timeBypass" };
inline const juce::String reverbChoices { "reverbChoices" };
inline const juce::String earlyDamping { "earlyDamping" };
inline const juce::String earlyRoomSize { "earlyRoomSize" };
inline const juce::String lateDiffusion { "lateDiffusion" };
inline const juce::String lateDecay { "lateDecay" };
inline const juce::String reverbDuck { "reverbDuck" };
inline const juce::String reverbMixParam { "reverbMixParam" };
inline const juce::String delayLevelParam { "delayLevelParam" };
inline const juce::String delayPingPongParam { "delayPingPongParam" };
inline const juce::String delayFeedbackTimeParam { "delayFeedbackTimeParam" };
inline const juce::String delayStereoWidthParam { "delayStereoWidthParam" };
inline const juce::String delayDuckParam { "delayDuckParam" };
inline const juce::String delaySyncChoiceParam { "delaySyncChoiceParam" };

// None of these texts occurs in the main set, so both sets can stand in one layout, where ids must
// be unique.
inline const juce::String extraTimeBypass { "extraTimeBypass" };
inline const juce::String extraTimeReverbChoices { "extraTimeReverbChoices" };
inline const juce::String extraTimeEarlyDamp { "extraTimeEarlyDamp" };
inline const juce::String extraTimeEarlyRoom { "extraTimeEarlyRoom" };
inline const juce::String extraTimeLateDiff { "extraTimeLateDiff" };
inline const juce::String extraTimeLateDecay { "extraTimeLateDecay" };
inline const juce::String extraTimeReverbDuck { "extraTimeReverbDuck" };
inline const juce::String extraTimeReverbMix { "extraTimeReverbMix" };
inline const juce::String extraTimeDelayLevel { "extraTimeDelayLevel" };
inline const juce::String extraTimeDelayPingPong { "extraTimeDelayPingPong" };
inline const juce::String extraTimeDelayFeedback { "extraTimeDelayFeedback" };
inline const juce::String extraTimeDelayStereoWidth { "extraTimeDelayStereoWidth" };
inline const juce::String extraTimeDelayDuck { "extraTimeDelayDuck" };
inline const juce::String extraTimeDelaySyncChoice { "extraTimeDelaySyncChoice" };

// Obsolete state properties that a restore removes.
inline const juce::String revDecayValue { "revDecayValue" };
// The double s belongs to the key. A property is found by its exact text, so this spelling must
// match the one in the saved state.
inline const juce::String revDiffussionValue { "revDiffussionValue" };
inline const juce::String revRoomSizeValue { "revRoomSizeValue" };
inline const juce::String revDampingValue { "revDampingValue" };
inline const juce::String extraRevDecayValue { "extraRevDecayValue" };
inline const juce::String extraRevDiffussionValue { "extraRevDiffussionValue" };
inline const juce::String extraRevRoomSizeValue { "extraRevRoomSizeValue" };
inline const juce::String extraRevDampingValue { "extraRevDampingValue" };
} // namespace ParameterIds

// The time section's parameters, in layout and list order.
enum class TimeParameter
{
    // Values start at 0 and have no gaps, because SectionIdSet turns loop counters straight into
    // enum values. Giving an enumerator an explicit number would break that.
    bypass,
    reverbType,
    damping,
    roomSize,
    diffusion,
    decay,
    reverbDuck,
    reverbMix,
    delayLevel,
    delayPingPong,
    delayFeedback,
    delayWidth,
    delayDuck,
    delaySync
};
// Must equal the number of enumerators: bypass is 0 and delaySync is 13, so 14. With 13, delaySync
// would drop out of the list and out of find; with 15, an extra value would map to the bypass id.
constexpr size_t numTimeParameters = 14;
constexpr auto allTimeParameters = SectionIdSet::allParameters<TimeParameter, numTimeParameters>();

// One set of time ids: the main set (also the Time module's) or the extra set.
struct TimeIds
{
    // References keep the string storage of the constants, which lets the first pass of
    // SectionIdSet::find match by address alone. Whatever is bound here must outlive the set.
    const juce::String& bypass;
    const juce::String& reverbType;
    const juce::String& damping;
    const juce::String& roomSize;
    const juce::String& diffusion;
    const juce::String& decay;
    const juce::String& reverbDuck;
    const juce::String& reverbMix;
    const juce::String& delayLevel;
    const juce::String& delayPingPong;
    const juce::String& delayFeedback;
    const juce::String& delayWidth;
    const juce::String& delayDuck;
    const juce::String& delaySync;

    // Returns the bound constant itself without a copy, so its address may be kept as long as that
    // constant lives.
    const juce::String& operator[] (TimeParameter parameter) const noexcept
    {
        // There is no default label, so compilers that check enum switches can report an
        // enumerator without a case.
        switch (parameter)
        {
            case TimeParameter::bypass: return bypass;
            case TimeParameter::reverbType: return reverbType;
            case TimeParameter::damping: return damping;
            case TimeParameter::roomSize: return roomSize;
            case TimeParameter::diffusion: return diffusion;
            case TimeParameter::decay: return decay;
            case TimeParameter::reverbDuck: return reverbDuck;
            case TimeParameter::reverbMix: return reverbMix;
            case TimeParameter::delayLevel: return delayLevel;
            case TimeParameter::delayPingPong: return delayPingPong;
            case TimeParameter::delayFeedback: return delayFeedback;
            case TimeParameter::delayWidth: return delayWidth;
            case TimeParameter::delayDuck: return delayDuck;
            case TimeParameter::delaySync: return delaySync;
        }
        // Reached only by a value outside the enum, such as 14 cast to TimeParameter. It then
        // yields the bypass id, so the returned reference is still bound to a string.
        return bypass;
    }

    // On extraTimeIds, "extraTimeLateDecay" sets found to decay and returns true. On mainTimeIds
    // the same text returns false and leaves found as it was, so check the result before using it.
    bool find (const juce::String& parameterID, TimeParameter& found) const noexcept
    {
        return SectionIdSet::find<TimeParameter, numTimeParameters> (*this, parameterID, found);
    }
};

// Binding goes by position: the fifth entry, lateDiffusion, becomes diffusion. All members have
// the same type, so two swapped entries would still compile and silently exchange two controls.
inline const TimeIds mainTimeIds {
    ParameterIds::timeBypass, ParameterIds::reverbChoices, ParameterIds::earlyDamping, ParameterIds::earlyRoomSize,
    ParameterIds::lateDiffusion, ParameterIds::lateDecay, ParameterIds::reverbDuck, ParameterIds::reverbMixParam,
    ParameterIds::delayLevelParam, ParameterIds::delayPingPongParam, ParameterIds::delayFeedbackTimeParam,
    ParameterIds::delayStereoWidthParam, ParameterIds::delayDuckParam, ParameterIds::delaySyncChoiceParam
};
// Follows the same member order as the main set, so one TimeParameter names the matching control
// in both.
inline const TimeIds extraTimeIds {
    ParameterIds::extraTimeBypass, ParameterIds::extraTimeReverbChoices, ParameterIds::extraTimeEarlyDamp,
    ParameterIds::extraTimeEarlyRoom, ParameterIds::extraTimeLateDiff, ParameterIds::extraTimeLateDecay,
    ParameterIds::extraTimeReverbDuck, ParameterIds::extraTimeReverbMix, ParameterIds::extraTimeDelayLevel,
    ParameterIds::extraTimeDelayPingPong, ParameterIds::extraTimeDelayFeedback,
    ParameterIds::extraTimeDelayStereoWidth, ParameterIds::extraTimeDelayDuck, ParameterIds::extraTimeDelaySyncChoice
};
