#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// What the tuner stage needs of the plug-in that holds it: the main input bus, the
// parameter state its parameters live in, and a way to ask for serviceRequests on the
// message thread. requestService is called from any thread, the audio thread included, so
// it only raises a flag.
struct TunerStageHost
{
    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    std::function<void()> requestService;
};
