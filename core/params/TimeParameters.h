#pragma once

#include "core/ids/TimeIds.h"
#include "core/params/ParameterGroups.h"

#include <array>

class TimeProcessor;

// The time set's layout, push, listener ids and reverb-type defaults, written once for
// every id set. The extra slot's set differs in design, not only in ids: seven reverb
// types and its decay in seconds.
namespace TimeParameters
{
enum class Design
{
    main, // nine reverb types, decay in percent (main slot and the Time module)
    extra // seven reverb types, decay in seconds (extra slot)
};

// Appends the set's group of fourteen parameters.
void addGroup (ParameterLayout& layout, const TimeIds& ids, const juce::String& groupId, const juce::String& groupName,
               Design design);

// Copies the set's current values into the time section and adds the set's parameters to
// its section list (once each, in layout order). Message thread.
void push (juce::AudioProcessorValueTreeState& apvts, const TimeIds& ids, Design design, TimeProcessor& time,
           juce::Array<juce::RangedAudioParameter*>& sectionList);

// The ids the processor listens to, in registration order.
std::array<const juce::String*, numTimeParameters> listenerIds (const TimeIds& ids);

// Room values that suit a reverb type; any type outside 0 ... 8 gets the default row.
struct ReverbTypeDefaults
{
    float roomSizePercent;
    float decayPercent;
    float dampingHz;
    float diffusionPercent;
};
ReverbTypeDefaults reverbTypeDefaults (int type) noexcept;

// Writes the type's room size, damping, diffusion and decay into the set as four host
// gestures, in that order. Message thread.
void applyReverbTypeDefaults (juce::AudioProcessorValueTreeState& apvts, const TimeIds& ids, Design design, int type);
} // namespace TimeParameters
