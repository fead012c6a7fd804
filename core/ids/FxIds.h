#pragma once

#include <juce_core/juce_core.h>

// Some ids hold blanks; they are ids as they stand.
namespace ParameterIds
{
inline const juce::String paramFXChoices { "paramFXChoices" };
inline const juce::String fxBypassParam { "fxBypassParam" };
inline const juce::String paramDoubleLevel { "paramDoubleLevel" };
inline const juce::String doublerVoices { "Doubler Voices" };
inline const juce::String doublerStereoWidth { "Doubler Stereo Width" };
inline const juce::String paramPhoneLevel { "paramPhoneLevel" };
inline const juce::String phoneDirt { "Phone Dirt" };
inline const juce::String phoneResonance { "Phone Resonance" };
inline const juce::String phoneCenterFrequency { "Phone Center Frequency" };
inline const juce::String paramChorusLevel { "paramChorusLevel" };
inline const juce::String chorusRate { "Chorus Rate" };
inline const juce::String chorusDepth { "Chorus Depth" };
inline const juce::String chorusDelay { "Chorus Delay" };
inline const juce::String paramAmpChoices { "paramAmpChoices" };
inline const juce::String paramAmplevel { "paramAmplevel" };
inline const juce::String paramLadderFilterDrive { "paramLadderFilterDrive" };
inline const juce::String paramAmpLows { "paramAmpLows" };
inline const juce::String paramAmpMids { "paramAmpMids" };
inline const juce::String paramAmpHighs { "paramAmpHighs" };
inline const juce::String paramPitchLevel { "paramPitchLevel" };
inline const juce::String paramDryVoiceLevel { "paramDryVoiceLevel" };
inline const juce::String paramKey { "paramKey" };
inline const juce::String paramScale { "paramScale" };
inline const juce::String paramVoice1Bypass { "paramVoice1Bypass" };
inline const juce::String paramFirstPitchInterval { "paramFirstPitchInterval" };
inline const juce::String paramVoice2Bypass { "paramVoice2Bypass" };
inline const juce::String paramSecondPitchInterval { "paramSecondPitchInterval" };
inline const juce::String paramCents { "paramCents" };
inline const juce::String paramStereoSpread { "paramStereoSpread" };
inline const juce::String paramPhaserLevel { "paramPhaserLevel" };
inline const juce::String phaserRate { "Phaser Rate" };
inline const juce::String phaserFeedback { "Phaser Feedback" };
inline const juce::String phaserDepth { "Phaser Depth" };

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

struct FxIds
{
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
};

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
