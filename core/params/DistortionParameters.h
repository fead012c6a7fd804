#pragma once

#include "core/ids/DistortionIds.h"
#include "core/params/ParameterGroups.h"

#include <array>

class Distortion;

// The distortion set's layout, push and listener ids, written once for every id set, so
// the main slot, the extra slot and the module share them.
namespace DistortionParameters
{
// Appends the set's group: model, bypass, link, drive, tone, output, mix, bias.
void addGroup (ParameterLayout& layout, const DistortionIds& ids, const juce::String& groupId,
               const juce::String& groupName);

// Copies the set's current values into the distortion and adds the set's parameters to
// its section list (once each, in layout order). Message thread.
void push (juce::AudioProcessorValueTreeState& apvts, const DistortionIds& ids, Distortion& distortion,
           juce::Array<juce::RangedAudioParameter*>& sectionList);

// The ids the processor listens to, in registration order.
std::array<const juce::String*, numDistortionParameters> listenerIds (const DistortionIds& ids);
} // namespace DistortionParameters
