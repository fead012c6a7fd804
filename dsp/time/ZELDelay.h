#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder until the delay is built.
class ZELDelay
{
public:
    // Audio thread: reads the host tempo from the play head (may be null).
    void syncToHostTempo (juce::AudioPlayHead* playHead) {}
};
