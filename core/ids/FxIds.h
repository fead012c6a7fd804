/*
 * Gives the FX section's 33 controls one enum and two sets of parameter ids, so the same code can
 * drive the main or the extra effect. The controls run in groups: model and bypass, then doubler,
 * phone, chorus, amp, harmony and phaser. An FxIds refers to the strings defined at the top;
 * operator[] leads from control to id and find from id to control. Nothing derives one order from
 * another, so the enum, the members, the initialisers and the count are kept in step by hand.
 */
#pragma once

#include "core/ids/SectionIdSet.h"

#include <juce_core/juce_core.h>

// Some ids hold blanks; they are ids as they stand.
namespace ParameterIds
{
// Fills model in mainFxIds, just as extraFxChoices does in extraFxIds.
inline const juce::String paramFXChoices { "paramFXChoices" };
inline const juce::String fxBypassParam { "fxBypassParam" };
inline const juce::String paramDoubleLevel { "paramDoubleLevel" };
// The C++ name and the id text differ here: the parameter answers to Doubler Voices, with the
// blank and the capitals, and not to doublerVoices.
inline const juce::String doublerVoices { "Doubler Voices" };
inline const juce::String doublerStereoWidth { "Doubler Stereo Width" };
inline const juce::String paramPhoneLevel { "paramPhoneLevel" };
inline const juce::String phoneDirt { "Phone Dirt" };
inline const juce::String phoneResonance { "Phone Resonance" };
// Shortened to phoneCenterFreq in the enum and the struct, but the id text keeps the full wording.
inline const juce::String phoneCenterFrequency { "Phone Center Frequency" };
inline const juce::String paramChorusLevel { "paramChorusLevel" };
inline const juce::String chorusRate { "Chorus Rate" };
inline const juce::String chorusDepth { "Chorus Depth" };
inline const juce::String chorusDelay { "Chorus Delay" };
// Fills ampModel, a separate control from model, which takes paramFXChoices.
inline const juce::String paramAmpChoices { "paramAmpChoices" };
inline const juce::String paramAmplevel { "paramAmplevel" };
// Fills ampDrive in mainFxIds, as extraFxAmpLadderDrive does in extraFxIds.
inline const juce::String paramLadderFilterDrive { "paramLadderFilterDrive" };
inline const juce::String paramAmpLows { "paramAmpLows" };
inline const juce::String paramAmpMids { "paramAmpMids" };
inline const juce::String paramAmpHighs { "paramAmpHighs" };
// From here to paramStereoSpread the ids belong to the harmony group; this one fills harmonyLevel.
inline const juce::String paramPitchLevel { "paramPitchLevel" };
inline const juce::String paramDryVoiceLevel { "paramDryVoiceLevel" };
inline const juce::String paramKey { "paramKey" };
inline const juce::String paramScale { "paramScale" };
inline const juce::String paramVoice1Bypass { "paramVoice1Bypass" };
// The main ids count the intervals as first and second, while their bypasses, the enum and the
// extra ids use 1 and 2. This one is voice1Interval.
inline const juce::String paramFirstPitchInterval { "paramFirstPitchInterval" };
inline const juce::String paramVoice2Bypass { "paramVoice2Bypass" };
inline const juce::String paramSecondPitchInterval { "paramSecondPitchInterval" };
inline const juce::String paramCents { "paramCents" };
inline const juce::String paramStereoSpread { "paramStereoSpread" };
inline const juce::String paramPhaserLevel { "paramPhaserLevel" };
inline const juce::String phaserRate { "Phaser Rate" };
inline const juce::String phaserFeedback { "Phaser Feedback" };
inline const juce::String phaserDepth { "Phaser Depth" };

// No id in this second group holds a blank, and an extra id cannot be built by putting a prefix
// before the main one: Phone Dirt pairs with extraFxPhoneDirt and paramCents with
// extraFxPitchCents.
inline const juce::String extraFxChoices { "extraFxChoices" };
inline const juce::String extraFxBypass { "extraFxBypass" };
inline const juce::String extraFxDoubleLevel { "extraFxDoubleLevel" };
inline const juce::String extraFxDoublerVoices { "extraFxDoublerVoices" };
inline const juce::String extraFxDoublerWidth { "extraFxDoublerWidth" };
inline const juce::String extraFxPhoneLevel { "extraFxPhoneLevel" };
inline const juce::String extraFxPhoneDirt { "extraFxPhoneDirt" };
inline const juce::String extraFxPhoneRes { "extraFxPhoneRes" };
inline const juce::String extraFxPhoneCenterFreq { "extraFxPhoneCenterFreq" };
inline const juce::String extraFxChorusLevel { "extraFxChorusLevel" };
inline const juce::String extraFxChorusRate { "extraFxChorusRate" };
inline const juce::String extraFxChorusDepth { "extraFxChorusDepth" };
inline const juce::String extraFxChorusDelay { "extraFxChorusDelay" };
inline const juce::String extraFxAmpChoices { "extraFxAmpChoices" };
inline const juce::String extraFxAmpLevel { "extraFxAmpLevel" };
inline const juce::String extraFxAmpLadderDrive { "extraFxAmpLadderDrive" };
inline const juce::String extraFxAmpLows { "extraFxAmpLows" };
inline const juce::String extraFxAmpMids { "extraFxAmpMids" };
inline const juce::String extraFxAmpHighs { "extraFxAmpHighs" };
inline const juce::String extraFxPitchLevel { "extraFxPitchLevel" };
// The one id in this group that starts with extraParam rather than extraFx; it fills
// dryVoiceLevel.
inline const juce::String extraParamDryVoice { "extraParamDryVoice" };
inline const juce::String extraFxPitchKey { "extraFxPitchKey" };
inline const juce::String extraFxPitchScale { "extraFxPitchScale" };
inline const juce::String extraFxPitchVoice1Bypass { "extraFxPitchVoice1Bypass" };
inline const juce::String extraFxPitchVoice1Interval { "extraFxPitchVoice1Interval" };
inline const juce::String extraFxPitchVoice2Bypass { "extraFxPitchVoice2Bypass" };
inline const juce::String extraFxPitchVoice2Interval { "extraFxPitchVoice2Interval" };
inline const juce::String extraFxPitchCents { "extraFxPitchCents" };
inline const juce::String extraFxPitchStereoSpread { "extraFxPitchStereoSpread" };
inline const juce::String extraFxPhaserLevel { "extraFxPhaserLevel" };
inline const juce::String extraFxPhaserRate { "extraFxPhaserRate" };
inline const juce::String extraFxPhaserFeedback { "extraFxPhaserFeedback" };
inline const juce::String extraFxPhaserDepth { "extraFxPhaserDepth" };
} // namespace ParameterIds

// The FX section's parameters, in layout and list order.
enum class FxParameter
{
    // Zero, and also the fallback of FxIds::operator[].
    model,
    bypass,
    doubleLevel,
    doublerVoices,
    doublerWidth,
    phoneLevel,
    phoneDirt,
    phoneResonance,
    phoneCenterFreq,
    chorusLevel,
    chorusRate,
    chorusDepth,
    chorusDelay,
    ampModel,
    ampLevel,
    ampDrive,
    ampLows,
    ampMids,
    ampHighs,
    // The pitch ids go by harmony here; harmonyLevel to stereoSpread are enumerators 19 to 28.
    harmonyLevel,
    dryVoiceLevel,
    key,
    scale,
    // Each voice has a bypass followed by its interval, 23 and 24 for the first voice, 25 and 26
    // for the second.
    voice1Bypass,
    voice1Interval,
    voice2Bypass,
    voice2Interval,
    cents,
    stereoSpread,
    phaserLevel,
    phaserRate,
    phaserFeedback,
    phaserDepth
};
// phaserDepth is 32 counting from zero, so 33. The compiler does not tie this number to the enum:
// an enumerator inserted in the middle would push phaserDepth to 33, outside the list until the
// count is raised.
constexpr size_t numFxParameters = 33;
// A compile-time list of the controls in enum order, so inserting an enumerator moves those after
// it in every walk over the list.
constexpr auto allFxParameters = SectionIdSet::allParameters<FxParameter, numFxParameters>();

// One set of FX ids: the main set (also the FX module's) or the extra set.
struct FxIds
{
    // The set owns no text. Its members refer to the program-lifetime strings above, and it can be
    // copied but not assigned to.
    const juce::String& model;
    const juce::String& bypass;
    const juce::String& doubleLevel;
    const juce::String& doublerVoices;
    const juce::String& doublerWidth;
    const juce::String& phoneLevel;
    const juce::String& phoneDirt;
    const juce::String& phoneResonance;
    const juce::String& phoneCenterFreq;
    const juce::String& chorusLevel;
    const juce::String& chorusRate;
    const juce::String& chorusDepth;
    const juce::String& chorusDelay;
    const juce::String& ampModel;
    const juce::String& ampLevel;
    const juce::String& ampDrive;
    const juce::String& ampLows;
    const juce::String& ampMids;
    const juce::String& ampHighs;
    const juce::String& harmonyLevel;
    const juce::String& dryVoiceLevel;
    const juce::String& key;
    const juce::String& scale;
    const juce::String& voice1Bypass;
    const juce::String& voice1Interval;
    const juce::String& voice2Bypass;
    const juce::String& voice2Interval;
    const juce::String& cents;
    const juce::String& stereoSpread;
    const juce::String& phaserLevel;
    const juce::String& phaserRate;
    const juce::String& phaserFeedback;
    const juce::String& phaserDepth;

    // Takes an enumerator and returns the string itself by reference, without a copy or an
    // allocation: mainFxIds[FxParameter::ampDrive] gives paramLadderFilterDrive and extraFxIds
    // gives extraFxAmpLadderDrive for the same value.
    const juce::String& operator[] (FxParameter parameter) const noexcept
    {
        // One case per enumerator and no default, which lets compilers warn when a new control has
        // no case here; without one it would quietly return the model id.
        switch (parameter)
        {
            case FxParameter::model: return model;
            case FxParameter::bypass: return bypass;
            case FxParameter::doubleLevel: return doubleLevel;
            case FxParameter::doublerVoices: return doublerVoices;
            case FxParameter::doublerWidth: return doublerWidth;
            case FxParameter::phoneLevel: return phoneLevel;
            case FxParameter::phoneDirt: return phoneDirt;
            case FxParameter::phoneResonance: return phoneResonance;
            case FxParameter::phoneCenterFreq: return phoneCenterFreq;
            case FxParameter::chorusLevel: return chorusLevel;
            case FxParameter::chorusRate: return chorusRate;
            case FxParameter::chorusDepth: return chorusDepth;
            case FxParameter::chorusDelay: return chorusDelay;
            case FxParameter::ampModel: return ampModel;
            case FxParameter::ampLevel: return ampLevel;
            case FxParameter::ampDrive: return ampDrive;
            case FxParameter::ampLows: return ampLows;
            case FxParameter::ampMids: return ampMids;
            case FxParameter::ampHighs: return ampHighs;
            case FxParameter::harmonyLevel: return harmonyLevel;
            case FxParameter::dryVoiceLevel: return dryVoiceLevel;
            case FxParameter::key: return key;
            case FxParameter::scale: return scale;
            case FxParameter::voice1Bypass: return voice1Bypass;
            case FxParameter::voice1Interval: return voice1Interval;
            case FxParameter::voice2Bypass: return voice2Bypass;
            case FxParameter::voice2Interval: return voice2Interval;
            case FxParameter::cents: return cents;
            case FxParameter::stereoSpread: return stereoSpread;
            case FxParameter::phaserLevel: return phaserLevel;
            case FxParameter::phaserRate: return phaserRate;
            case FxParameter::phaserFeedback: return phaserFeedback;
            case FxParameter::phaserDepth: return phaserDepth;
        }
        return model;
    }

    // The reverse lookup covers this set only. An id of the other set is no match, so a listener
    // serving both has to ask mainFxIds and extraFxIds in turn.
    bool find (const juce::String& parameterID, FxParameter& found) const noexcept
    {
        return SectionIdSet::find<FxParameter, numFxParameters> (*this, parameterID, found);
    }
};

// Aggregate initialisation by position. All 33 members have one type, so a swapped pair compiles
// and would send one control's value to another, while a missing id fails to compile because a
// reference must be bound.
inline const FxIds mainFxIds {
    ParameterIds::paramFXChoices, ParameterIds::fxBypassParam, ParameterIds::paramDoubleLevel,
    ParameterIds::doublerVoices, ParameterIds::doublerStereoWidth, ParameterIds::paramPhoneLevel,
    ParameterIds::phoneDirt, ParameterIds::phoneResonance, ParameterIds::phoneCenterFrequency,
    ParameterIds::paramChorusLevel, ParameterIds::chorusRate, ParameterIds::chorusDepth,
    ParameterIds::chorusDelay, ParameterIds::paramAmpChoices, ParameterIds::paramAmplevel,
    ParameterIds::paramLadderFilterDrive, ParameterIds::paramAmpLows, ParameterIds::paramAmpMids,
    ParameterIds::paramAmpHighs, ParameterIds::paramPitchLevel, ParameterIds::paramDryVoiceLevel,
    ParameterIds::paramKey, ParameterIds::paramScale, ParameterIds::paramVoice1Bypass,
    ParameterIds::paramFirstPitchInterval, ParameterIds::paramVoice2Bypass,
    ParameterIds::paramSecondPitchInterval, ParameterIds::paramCents, ParameterIds::paramStereoSpread,
    ParameterIds::paramPhaserLevel, ParameterIds::phaserRate, ParameterIds::phaserFeedback,
    ParameterIds::phaserDepth
};
// Same positions as mainFxIds, which is what makes the sets interchangeable: number 21 is
// paramDryVoiceLevel there and extraParamDryVoice here, both dryVoiceLevel.
inline const FxIds extraFxIds {
    ParameterIds::extraFxChoices, ParameterIds::extraFxBypass, ParameterIds::extraFxDoubleLevel,
    ParameterIds::extraFxDoublerVoices, ParameterIds::extraFxDoublerWidth, ParameterIds::extraFxPhoneLevel,
    ParameterIds::extraFxPhoneDirt, ParameterIds::extraFxPhoneRes, ParameterIds::extraFxPhoneCenterFreq,
    ParameterIds::extraFxChorusLevel, ParameterIds::extraFxChorusRate, ParameterIds::extraFxChorusDepth,
    ParameterIds::extraFxChorusDelay, ParameterIds::extraFxAmpChoices, ParameterIds::extraFxAmpLevel,
    ParameterIds::extraFxAmpLadderDrive, ParameterIds::extraFxAmpLows, ParameterIds::extraFxAmpMids,
    ParameterIds::extraFxAmpHighs, ParameterIds::extraFxPitchLevel, ParameterIds::extraParamDryVoice,
    ParameterIds::extraFxPitchKey, ParameterIds::extraFxPitchScale, ParameterIds::extraFxPitchVoice1Bypass,
    ParameterIds::extraFxPitchVoice1Interval, ParameterIds::extraFxPitchVoice2Bypass,
    ParameterIds::extraFxPitchVoice2Interval, ParameterIds::extraFxPitchCents,
    ParameterIds::extraFxPitchStereoSpread, ParameterIds::extraFxPhaserLevel, ParameterIds::extraFxPhaserRate,
    ParameterIds::extraFxPhaserFeedback, ParameterIds::extraFxPhaserDepth
};
