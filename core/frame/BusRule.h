#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Which bus layouts a processor accepts, and how the channels are set up at block start.
// Mono and stereo always; mono in / stereo out where the product allows it.
struct BusRule
{
    bool allowsMonoInStereoOut = true;

    bool accepts (const juce::AudioProcessor::BusesLayout& layouts) const;

    // Audio thread: mono in / stereo out copies channel 1 into channel 2; outputs without
    // an input are cleared.
    static void setUpChannels (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs) noexcept;
};
