#pragma once

#include <juce_core/juce_core.h>

// Identifiers of the master controls. "Selected Tab" is spelled where it is used.
namespace ParameterIds
{
inline const juce::String mainBypass { "mainBypass" };
inline const juce::String mainInput { "mainInput" };
inline const juce::String mainOutput { "mainOutput" };
inline const juce::String mainMix { "mainMix" };

// Named constants only; no layout builds these.
inline const juce::String masterOS { "masterOS" };
inline const juce::String OS4X { "OS4X" };
inline const juce::String OS8X { "OS8X" };
} // namespace ParameterIds
