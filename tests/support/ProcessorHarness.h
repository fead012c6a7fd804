#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

// Drives a ZELBasePluginAudioProcessor in-process the way a host does: bus layout,
// prepareToPlay, parameter changes through the parameter objects, blocks of audio.
class ProcessorHarness
{
public:
    ProcessorHarness();

    // Sets the layout (1 or 2 inputs, 1 or 2 outputs) and prepares.
    void prepare (double sampleRate = 48000.0, int blockSize = 512, int numInputs = 2, int numOutputs = 2);

    // Sets a parameter to a plain value, as a host or an attached control would.
    void setParameter (const juce::String& id, float plainValue);
    float getParameter (const juce::String& id) const;

    // Processes input (one channel per input, or already as many channels as the buffer
    // needs) in blocks of the prepared size; returns the host buffer's output channels.
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, bool hostBypassed = false);

    // One block of silence, then the message thread's pending updates.
    void settle();

    // One section alone in the chain, in its main place or as the extra slot's kind, with
    // both de-essers off.
    void isolateSection (int section, bool inExtraSlot);
    void bypassDeEssers();

    ZELBasePluginAudioProcessor processor;
    double sampleRate = 48000.0;
    int blockSize = 512;
};
