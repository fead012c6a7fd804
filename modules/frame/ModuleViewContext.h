#pragma once

#include "modules/frame/AudioPluginAudioProcessor.h"

// The frame's part of a module view's context, over the module processor: its parameter
// state and undo manager, every parameter of the module for Reset (layout order), no master
// bypass and no extra set. A module's own context derives from it and adds ids and readout.
// Message thread; the processor outlives it.
template <typename Base>
class ModuleViewContext : public Base
{
public:
    static constexpr float meterFloor = -60.0f;

    explicit ModuleViewContext (AudioPluginAudioProcessor& owner) : processor (owner) {}

    juce::AudioProcessorValueTreeState& parameterState() override { return processor.parameters; }
    juce::UndoManager* undoManager() override { return &processor.undoManager; }
    juce::Array<juce::RangedAudioParameter*> resetList() const override
    {
        juce::Array<juce::RangedAudioParameter*> list;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                list.add (ranged);
        return list;
    }
    bool masterBypassed() const override { return false; }
    float meterFloorDb() const override { return meterFloor; }
    bool isExtraSet() const override { return false; }
    double sampleRate() const override { return processor.getSampleRate(); }

protected:
    AudioPluginAudioProcessor& processor;
};
