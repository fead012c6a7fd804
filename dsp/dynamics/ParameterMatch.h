#pragma once

#include <juce_core/juce_core.h>

namespace ParameterMatch
{
// True when an incoming id is one of our constants: the same string storage, else equal text.
inline bool matches (const juce::String& parameterID, const juce::String& constant) noexcept
{
    return parameterID.getCharPointer() == constant.getCharPointer() || parameterID == constant;
}
} // namespace ParameterMatch
