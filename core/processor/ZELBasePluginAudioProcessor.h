#pragma once

#include "core/DSP_Choice.h"
#include "core/Fifo.h"
#include "core/ProcessingSlot.h"
#include "core/SectionOrder.h"
#include "core/frame/BusRule.h"
#include "core/frame/ControlThreadGuard.h"
#include "core/frame/DistortionLinkFollower.h"
#include "core/frame/MasterMix.h"
#include "core/frame/TimedBypass.h"
#include "dsp/distortion/Distortion.h"
#include "dsp/dynamics/DeEsser.h"
#include "dsp/dynamics/ZELCompressor.h"
#include "dsp/eq/EQ.h"
#include "dsp/fx/FXProcessor.h"
#include "dsp/time/TimeProcessor.h"
#include "pitch/PSOLA_Tuner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Service
{
class PresetManager;
}

// The main plug-in's processor: the tuner, the two de-essers, the re-orderable section
// chain with its extra slot, master gains, dry/wet mix and bypass.
//
// Threads: processBlock and processBlockBypassed run on the host's audio thread. Everything
// else (prepareToPlay, releaseResources, state, presets, order edits, editor creation and
// handleAsyncUpdate) may run on any other thread, at the same time as the framework's own
// message thread: each holds controlGuard's lock, which the audio thread never takes.
// parameterChanged may arrive on any thread, takes no lock and only stores single values
// in the sections.
class ZELBasePluginAudioProcessor : public juce::AudioProcessor,
                                    public juce::AudioProcessorValueTreeState::Listener,
                                    public juce::AsyncUpdater
{
public:
    using SectionParameterList = juce::Array<juce::RangedAudioParameter*>;

    enum SectionList
    {
        mainDynamicsList = 0,
        mainEqList,
        mainDistortionList,
        mainTimeList,
        mainFxList,
        extraDynamicsList,
        extraEqList,
        extraDistortionList,
        extraTimeList,
        extraFxList,
        numSectionLists
    };

    ZELBasePluginAudioProcessor();
    ~ZELBasePluginAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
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
    void handleAsyncUpdate() override;

    // Any thread: asks for handleAsyncUpdate on the message thread. It only raises a flag
    // (posting a message can lock and allocate); a 10 ms timer on the message thread turns
    // the flag into the update once no other entry point holds the lock.
    void requestAsyncUpdate();
    // Any non-audio thread: runs handleAsyncUpdate now when a request is waiting.
    void serviceAsyncRequests();

    // Any non-audio thread: makes a restored tree the parameter state (state restore and
    // preset load), every parameter exactly at its stored value, and lets the tuner catch
    // up with it at once.
    void restoreParameterState (juce::ValueTree restored);

    //==============================================================================
    // Section order (any non-audio thread).
    // False when the order queue was full and the order did not reach the audio thread.
    bool submitOrder (const std::vector<int>& order, bool announce);
    void addExtraProcessor();
    void removeExtraProcessor();

    // Current latency of the chain in samples (audio thread, and prepareToPlay).
    void computeLatencySamples (int& latency);

    // Off the audio thread: sets the four room values of the main or extra reverb from the
    // reverb type's row of defaults, as host gestures.
    void applyReverbTypeDefaults (int type, bool isExtra);

    //==============================================================================
    // Serialises the work off the audio thread (see the class comment); the editor and the
    // preset service take it too.
    ControlThreadGuard controlGuard;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    // Each distortion set's output follows its drive while its In/Out link is on (serviced by
    // handleAsyncUpdate).
    DistortionLinkFollower mainDistortionLink, extraDistortionLink;

    Fifo<juce::AudioBuffer<float>, 2> inputMeterFifo;
    Fifo<juce::AudioBuffer<float>, 2> outputMeterFifo;
    Fifo<std::vector<int>, 30> orderFifo;
    Fifo<std::vector<int>, 30> returnedOrderFifo;

    DeEsser mainDeEsser, extraDeEsser;
    juce::AudioParameterInt* selectedTabParameter = nullptr;

    std::vector<int> dspOrder;
    std::vector<ProcessingSlot> processingList;
    std::vector<int> appliedOrder;
    std::atomic<int> extraProcessorType { 0 };

    DSP_Choice<ZELCompressor> compressorSlot;
    DSP_Choice<EQ> eqSlot;
    DSP_Choice<Distortion> distortionSlot;
    DSP_Choice<TimeProcessor> timeSlot;
    DSP_Choice<FXProcessor> fxSlot;
    DSP_Choice<ZELCompressor> extraCompressorSlot;
    DSP_Choice<EQ> extraEqSlot;
    DSP_Choice<Distortion> extraDistortionSlot;
    DSP_Choice<TimeProcessor> extraTimeSlot;
    DSP_Choice<FXProcessor> extraFxSlot;

    // UI-state flags (message thread; the two EQ flags are also read where the EQ's
    // parameterChanged runs).
    std::atomic<bool> compUIState { true }, eqUIState { true }, distUIState { true }, timeUIState { true },
        fxUIState { true };
    std::atomic<bool> showExtraCompSimpleUI { true }, showExtraEqSimpleUI { true }, showExtraDistSimpleUI { true },
        showExtraTimeSimpleUI { true }, showExtraFxSimpleUI { true };
    std::atomic<bool> orderDirty { false };
    std::atomic<bool> hasExtraProcessor { false };
    std::atomic<bool> fxAdvancedPage { false };
    // The FX advanced views' harmony page shows DRY LEVEL in place of LEVEL (message thread; not saved).
    std::atomic<bool> harmonyDryLevelVisible { false };
    std::atomic<bool> compHistoVisible { true }, extraCompHistoVisible { true };
    std::atomic<bool> showToolTips { true };
    std::atomic<bool> isShowingLightMode { true };
    std::atomic<bool> showingTuner { false };
    std::atomic<float> editorSize { 3.0f };

    juce::AudioParameterBool* mainBypassParameter = nullptr;
    juce::AudioParameterFloat* mainMixParameter = nullptr;
    juce::AudioParameterFloat* mainInputParameter = nullptr;
    juce::AudioParameterFloat* mainOutputParameter = nullptr;

    PSOLA_Tuner tuner;
    std::unique_ptr<Service::PresetManager> presetManager;

    juce::dsp::Gain<float> inputGain, outputGain;
    MasterMix dryWetMixer;
    std::array<SectionParameterList, numSectionLists> sectionParameters;
    std::atomic<int> pendingLatency { 0 };

    // True while a state restore or preset load replaces the parameter state; the EQ's
    // style and master macros then leave the restored band values alone.
    std::atomic<bool> restoringState { false };

private:
    //==============================================================================
    // Per-section parameter binding; each section's file defines its functions.
    void updateCompressorFromParameters();
    void updateExtraCompressorFromParameters();
    void updateDeEsserFromParameters();
    void updateExtraDeEsserFromParameters();
    void updateEqFromParameters();
    void updateExtraEqFromParameters();
    void updateDistortionFromParameters();
    void updateExtraDistortionFromParameters();
    void updateTimeFromParameters();
    void updateExtraTimeFromParameters();
    void updateFxFromParameters();
    void updateExtraFxFromParameters();

    void addTunerListeners();
    void addCompressorListeners();
    void addExtraCompressorListeners();
    void addEqListeners();
    void addExtraEqListeners();
    void addDistortionListeners();
    void addExtraDistortionListeners();
    void addTimeListeners();
    void addExtraTimeListeners();
    void addFxListeners();
    void addExtraFxListeners();

    // Registers this processor for an id the state knows, and remembers it for removal.
    void listenTo (const juce::String& parameterID);
    // Adds a parameter to a section list unless it is there.
    void addToSectionList (SectionList list, const juce::String& parameterID);
    float rawValue (const juce::String& parameterID) const;

    void runConstructorPushes();
    void runPreparePushes();
    // The pushes both orders share: distortion, time, FX, then the extra sets.
    void pushFromDistortionOn();

    //==============================================================================
    void processChain (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    void applyOrderHandOver();
    void reportLatencyFromAudioThread();
    int maximumChainLatencySamples (double sampleRate) const;
    float currentWetProportion() const;

    // The order and view-flag properties that the state carries, set on tree.
    void storeStateProperties (juce::ValueTree& tree);

    // A state saved off the message thread leaves the live tree's properties to it.
    std::atomic<bool> liveStatePropertiesPending { false };
    juce::StringArray registeredParameterIds;
    juce::AudioBuffer<float> dryCopy;
    TimedBypass timedBypass;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELBasePluginAudioProcessor)
};
