/*
 * Supplies the processor that an AudioProcessorValueTreeState has to be attached to, with audio,
 * editor and program functions reduced to empty bodies or fixed answers. Tests build it from a
 * layout and then work on the public state directly.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A bare processor that only owns a parameter state built from a layout, for tests of code
// that works on a parameter state alone.
class ParameterStateOwner : public juce::AudioProcessor
{
public:
    // The layout owns its parameters and can only be moved, so it is used up here. The null
    // argument means no undo manager, so parameter changes are not undoable.
    explicit ParameterStateOwner (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : state (*this, nullptr, "parameters", std::move (layout))
    {
    }

    const juce::String getName() const override { return "parameter state"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Saving writes nothing and loading is ignored, so tests must save or restore through the
    // state member.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};
