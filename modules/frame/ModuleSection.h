#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

class ControlThreadGuard;

// What a module plug-in runs: one section of the chain under its main ids. The module frame
// owns it and calls it. Threads: push and prepare off the audio thread; parameterChanged on
// any thread (a single stored value each); process and latencySamples on the audio thread
// (latencySamples also in prepareToPlay).
class ModuleSection
{
public:
    virtual ~ModuleSection() = default;

    // The ids the processor listens to, in registration order.
    virtual std::vector<juce::String> listenerIds() const = 0;
    // Every parameter's current value into the section.
    virtual void push (juce::AudioProcessorValueTreeState& state) = 0;
    virtual void parameterChanged (const juce::String& parameterID, float newValue) = 0;
    // Where a section hangs its own control-thread helpers on the parameter state (nothing by
    // default); called once, after the processor's listeners. The section is destroyed before
    // the state.
    virtual void attachToState (juce::AudioProcessorValueTreeState&, ControlThreadGuard&) {}
    // Off the audio thread, under the control lock: the work those helpers asked for.
    virtual void serviceControls() {}

    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;
    // Processes the block in place; playHead is the host's, possibly null.
    virtual void process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead) = 0;
    virtual int latencySamples() const = 0;
    // The largest latency the section can report at the prepared rate.
    virtual int maximumLatencySamples() const = 0;
};
