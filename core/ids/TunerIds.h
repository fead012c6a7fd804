#pragma once

#include <juce_core/juce_core.h>

namespace ParameterIds
{
inline const juce::String tunerBypass { "tunerBypass" };
inline const juce::String tunerTranspose { "tunerTranspose" };
inline const juce::String tunerTransposeInKey { "tunerTransposeInKey" };
inline const juce::String tunerKey { "tunerKey" };
inline const juce::String tunerScale { "tunerScale" };
inline const juce::String tunerRetuneSpeed { "tunerRetuneSpeed" };
inline const juce::String tunerTransitionTime { "tunerTransitionTime" };
inline const juce::String tunerLink { "tunerLink" };
inline const juce::String tunerCorrectionAmount { "tunerCorrectionAmount" };
inline const juce::String tunerFormantShift { "tunerFormantShift" };
inline const juce::String tunerTolerance { "tunerTolerance" };
inline const juce::String tunerReferenceHz { "tunerReferenceHz" };
inline const juce::String tunerQuality { "tunerQuality" };
inline const juce::String tunerCents { "tunerCents" };
inline const juce::String tunerVoiceRange { "tunerVoiceRange" };

// Named constants only; no layout builds these (the settings adapter answers fixed values).
inline const juce::String tunerFormantPreserve { "tunerFormantPreserve" };
inline const juce::String tunerHoldTime { "tunerHoldTime" };
inline const juce::String tunerVibrato { "tunerVibrato" };

// State properties the tuner keeps on the parameter state.
inline const juce::String tunerPresetKey { "tunerPresetKey" };
inline const juce::String tunerPresetScale { "tunerPresetScale" };
} // namespace ParameterIds

// "tunerNote" followed by the index in decimal; the index is not checked.
juce::String getTunerNoteID (int index);
