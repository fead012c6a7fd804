#pragma once

#include "core/ids/EqIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class EQ;

// The EQ's parameter set, written once for every id set (main, extra, module).
namespace EqParameters
{
constexpr size_t numParameters = numEqParameters;
using IdList = std::array<const juce::String*, numParameters>;

// The group of one id set, its twelve parameters in layout order.
std::unique_ptr<juce::AudioProcessorParameterGroup> makeGroup (const EqIds& ids, const juce::String& groupId,
                                                              const juce::String& groupName);

// The ids in enum order: the section parameter list and the listener registrations.
IdList listOrder (const EqIds& ids);

// Message thread: copies the set's current values into the EQ. Writes fields only, never
// a parameter; the band shapes follow the stored style, so the EQ sounds as its parameters
// say whether or not the style was ever changed.
void push (EQ& eq, const EqIds& ids, juce::AudioProcessorValueTreeState& state);
} // namespace EqParameters
