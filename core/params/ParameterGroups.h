#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The fourteen group builders of the main layout, in layout order.
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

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

// The factory the distortion, time, FX and tuner groups use for their plain choices.
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex);
