#pragma once

#include "core/ids/FxIds.h"
#include "core/params/ParameterGroups.h"

#include <array>

class FXProcessor;

// The FX set's layout, push and listener ids, written once for every id set.
namespace FxParameters
{
// Which section's ids a set's changes are compared with.
enum class Slot
{
    main, // main slot and the FX module
    extra
};

constexpr size_t numParameters = numFxParameters;

// Appends the set's group of 33 parameters.
void addGroup (ParameterLayout& layout, const FxIds& ids, const juce::String& groupId, const juce::String& groupName);

// Refills the section list with the set's parameters (layout order), installs the model
// choices and the harmony voices' tuning sources ("tunerReferenceHz", "tunerTolerance",
// when the layout has them), then hands every current value to the section as a later
// change would. Message thread, while no block is processed.
void push (juce::AudioProcessorValueTreeState& apvts, const FxIds& ids, Slot slot, FXProcessor& fx,
           juce::Array<juce::RangedAudioParameter*>& sectionList);

// The ids the processor listens to, in registration order.
std::array<const juce::String*, numParameters> listenerIds (const FxIds& ids);
} // namespace FxParameters
