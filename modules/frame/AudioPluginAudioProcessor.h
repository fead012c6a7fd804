#pragma once

#include "core/frame/ControlThreadGuard.h"
#include "core/frame/TimedBypass.h"
#include "modules/frame/ModuleProduct.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace Service
{
class PresetManager;
}

// The processor every module plug-in is: the parameter state of one section, the section,
// its view flags, its preset service, its latency and its host state. Products differ only
// in their ModuleProduct.
//
// Threads: processBlock and processBlockBypassed on the host's audio thread; every other
// entry point may come from any other thread and holds controlGuard's lock, which the audio
// thread never takes. parameterChanged may arrive on any thread and takes no lock.
class AudioPluginAudioProcessor : public juce::AudioProcessor,
                                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit AudioPluginAudioProcessor (const ModuleProduct& product);
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override { return product.name; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    const ModuleProduct& product;
    ControlThreadGuard controlGuard;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    const std::unique_ptr<ModuleSection> section;

    std::atomic<bool> uiState { true };
    std::atomic<float> editorSize { 3.0f };
    std::atomic<bool> showToolTips { true };
    std::atomic<bool> isShowingLightMode { true };
    // The Dynamics advanced view's history choice: true the compressor's, false the de-esser's.
    std::atomic<bool> compHistoVisible { true };

    std::unique_ptr<Service::PresetManager> presetManager;
    std::atomic<int> pendingLatency { 0 };
    // True while a state restore or preset load replaces the parameter state; a section whose
    // handler writes other parameters holds those writes back meanwhile.
    std::atomic<bool> restoringState { false };

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() const;
    void processSection (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    // The properties the host state carries besides the parameters, set on tree.
    void storeStateProperties (juce::ValueTree& tree) const;

    juce::StringArray registeredIds;
    juce::AudioBuffer<float> dryCopy;
    TimedBypass timedBypass;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};
