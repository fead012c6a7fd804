#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The fourteen group builders of the main layout, in layout order.
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The main plug-in's whole layout: the fourteen groups below, in this order.
ParameterLayout createMainParameterLayout();

void addTunerParameters (ParameterLayout& layout);
void addMainParameters (ParameterLayout& layout);
void addDeEsserParameters (ParameterLayout& layout);
void addCompressorParameters (ParameterLayout& layout);
void addEqParameters (ParameterLayout& layout);
void addDistortionParameters (ParameterLayout& layout);
void addTimeParameters (ParameterLayout& layout);
void addFxParameters (ParameterLayout& layout);
void addExtraDeEsserParameters (ParameterLayout& layout);
void addExtraCompressorParameters (ParameterLayout& layout);
void addExtraEqParameters (ParameterLayout& layout);
void addExtraDistortionParameters (ParameterLayout& layout);
void addExtraTimeParameters (ParameterLayout& layout);
void addExtraFxParameters (ParameterLayout& layout);

// The factories the groups share; every parameter has version hint 1.
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex);

// A parameter's current plain value, 0 when the state has no such id.
float rawValueOrZero (const juce::AudioProcessorValueTreeState& state, const juce::String& id);

namespace ParameterFactory
{
std::unique_ptr<juce::AudioParameterBool> makeBool (const juce::String& id, const juce::String& name,
                                                    bool defaultValue = false);
// A plain range without interval or skew.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name, float minimum,
                                                      float maximum, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      juce::NormalisableRange<float> range, float defaultValue,
                                                      const juce::String& label);
} // namespace ParameterFactory
