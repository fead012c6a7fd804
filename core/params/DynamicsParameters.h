#pragma once

#include "core/ids/DynamicsIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class DeEsser;
class ZELCompressor;

// The dynamics section's parameter binding, written once for every id set (main, extra,
// and the Dynamics module, which uses the main set). Message thread.
namespace DynamicsParameters
{
// Called with each parameter of a push, in list order, so the caller can list it once.
using ListParameter = std::function<void (const juce::String& parameterID)>;

std::unique_ptr<juce::AudioProcessorParameterGroup> makeDeEsserGroup (const DeEsserIds& ids,
                                                                      const juce::String& groupId,
                                                                      const juce::String& groupName);

// timeConstantChoices: the three choice texts of the set (fast, slow, automatic).
std::unique_ptr<juce::AudioProcessorParameterGroup> makeCompressorGroup (const CompressorIds& ids,
                                                                         const juce::String& groupId,
                                                                         const juce::String& groupName,
                                                                         const juce::StringArray& timeConstantChoices);

// Copies the current values into the DSP object.
void pushDeEsser (juce::AudioProcessorValueTreeState& state, const DeEsserIds& ids, DeEsser& deEsser,
                  const ListParameter& listParameter);
void pushCompressor (juce::AudioProcessorValueTreeState& state, const CompressorIds& ids, ZELCompressor& compressor,
                     const ListParameter& listParameter);

// The ids a compressor reacts to, in registration order.
std::array<const juce::String*, numCompressorParameters> compressorListenerIds (const CompressorIds& ids);
} // namespace DynamicsParameters
