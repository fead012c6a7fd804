/*
 * Builds the processor, connects its parameters to the sections and prepares the audio chain. The
 * constructor sets the default order, pushes the current values into the sections, registers the
 * listeners and only then starts controlGuard, while the destructor stops the guard before it
 * removes the listeners. prepareToPlay prepares the sections for the new rate and block size,
 * pushes the values again, takes over the latest order and tells the host the resulting latency.
 * Between these calls, parameterChanged passes single changes on to the tuner and the sections.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include "core/frame/LatencyAnnouncement.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/MasterIds.h"
#include "core/ids/TunerIds.h"
#include "core/params/ParameterGroups.h"
#include "core/preset/PresetManager.h"
#include "core/processor/ProcessorTimings.h"
#include "dsp/common/DesignUnits.h"

namespace
{
constexpr int asyncRequestPollMilliseconds = 10;
constexpr BusRule busRule { true };

using DesignUnits::gainFromDecibels;
using ProcessorTimings::bypassFadeSeconds;
using ProcessorTimings::masterGainRampSeconds;
} // namespace

ZELBasePluginAudioProcessor::ZELBasePluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "parameters", createParameterLayout()),
      mainDistortionLink (apvts, mainDistortionIds, [this] { requestAsyncUpdate(); }),
      extraDistortionLink (apvts, extraDistortionIds, [this] { requestAsyncUpdate(); }),
      tuner (TunerStageHost { *this, apvts, [this] { requestAsyncUpdate(); } },
             std::make_shared<PSOLA_Tuner::ParamsAdapter> (apvts))
{
    orderFifo.reserve (SectionOrder::capacity);
    returnedOrderFifo.reserve (SectionOrder::capacity);
    // With this capacity reserved, orders of up to SectionOrder::capacity entries can later be
    // copied in without reallocating.
    appliedOrder.reserve (SectionOrder::capacity);
    processingList.reserve (SectionOrder::capacity);

    dspOrder = SectionOrder::defaultOrder();
    appliedOrder = dspOrder;
    returnedOrderFifo.push (dspOrder);

    apvts.state.setProperty ("presetName", "", nullptr);
    presetManager = std::make_unique<Service::PresetManager> (*this);

    extraEqSlot.dsp.extraInstance = true;
    // Both EQs watch the same flag through a pointer, so restoreParameterState reaches them just
    // by setting restoringState.
    eqSlot.dsp.macroWritesSuspended = &restoringState;
    extraEqSlot.dsp.macroWritesSuspended = &restoringState;

    // Each cast gives null when the id is unknown or the parameter has another type. Code that
    // uses the gain, mix and bypass pointers checks for this and falls back to unity gain, fully
    // wet and not bypassed.
    mainBypassParameter = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ParameterIds::mainBypass));
    mainInputParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ParameterIds::mainInput));
    mainOutputParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ParameterIds::mainOutput));
    mainMixParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ParameterIds::mainMix));
    selectedTabParameter = dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter ("Selected Tab"));
    if (apvts.getParameter (ParameterIds::tunerBypass) != nullptr)
        tuner.bypassed = rawValue (ParameterIds::tunerBypass) != 0.0f;

    // Registering a listener does not report the present value, so the sections get their starting
    // values from these pushes.
    runConstructorPushes();

    addTunerListeners();
    for (const auto* id : { &mainDeEsserIds.bypass, &mainDeEsserIds.threshold, &mainDeEsserIds.crossover,
                            &mainDeEsserIds.range })
        listenTo (*id);
    addCompressorListeners();
    addEqListeners();
    addTimeListeners();
    addDistortionListeners();
    addFxListeners();
    for (const auto* id : { &extraDeEsserIds.bypass, &extraDeEsserIds.threshold, &extraDeEsserIds.crossover,
                            &extraDeEsserIds.range })
        listenTo (*id);
    addExtraCompressorListeners();
    addExtraEqListeners();
    addExtraTimeListeners();
    addExtraDistortionListeners();
    addExtraFxListeners();

    // Started last, because the callback uses the tuner and both distortion links and may come as
    // soon as the timer runs.
    controlGuard.start ([this] { handleAsyncUpdate(); }, asyncRequestPollMilliseconds);
}

ZELBasePluginAudioProcessor::~ZELBasePluginAudioProcessor()
{
    // The guard stops first so that it starts no further update, then an update already posted is
    // cancelled. The listeners must go while apvts still exists, since it holds plain pointers to
    // this object.
    controlGuard.stop();
    cancelPendingUpdate();
    for (const auto& id : registeredParameterIds)
        apvts.removeParameterListener (id, this);
}

const juce::String ZELBasePluginAudioProcessor::getName() const
{
    return "ZEL Cantora";
}

//==============================================================================
void ZELBasePluginAudioProcessor::listenTo (const juce::String& parameterID)
{
    // Known ids are registered and recorded once, however many sections ask for them, so the
    // destructor's loop matches the registrations exactly.
    if (apvts.getParameter (parameterID) == nullptr || registeredParameterIds.contains (parameterID))
        return;
    apvts.addParameterListener (parameterID, this);
    registeredParameterIds.add (parameterID);
}

void ZELBasePluginAudioProcessor::addToSectionList (SectionList list, const juce::String& parameterID)
{
    // An unknown id gives a null parameter, and the cast of null is null, so it is skipped. The
    // duplicate check matters because every prepareToPlay repeats the pushes.
    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (parameterID)))
        sectionParameters[(size_t) list].addIfNotAlreadyThere (parameter);
}

float ZELBasePluginAudioProcessor::rawValue (const juce::String& parameterID) const
{
    return rawValueOrZero (apvts, parameterID);
}

// Runs before any prepare, so its sequence settles the shared dynamics list: compressor entries
// come ahead of de-esser entries.
void ZELBasePluginAudioProcessor::runConstructorPushes()
{
    updateCompressorFromParameters();
    updateEqFromParameters();
    updateDeEsserFromParameters();
    pushFromDistortionOn();
}

// Starts with the de-esser, unlike the constructor. The lists are already filled by then, so their
// order does not change.
void ZELBasePluginAudioProcessor::runPreparePushes()
{
    updateDeEsserFromParameters();
    updateCompressorFromParameters();
    updateEqFromParameters();
    pushFromDistortionOn();
}

void ZELBasePluginAudioProcessor::pushFromDistortionOn()
{
    updateDistortionFromParameters();
    updateTimeFromParameters();
    updateFxFromParameters();
    // The extra de-esser comes before the extra compressor in both sequences, so extraDynamicsList
    // is ordered the other way round from the main list.
    updateExtraDeEsserFromParameters();
    updateExtraCompressorFromParameters();
    updateExtraEqFromParameters();
    updateExtraDistortionFromParameters();
    updateExtraTimeFromParameters();
    updateExtraFxFromParameters();
}

//==============================================================================
bool ZELBasePluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return busRule.accepts (layouts);
}

void ZELBasePluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Held to the end, so an order edit or state restore on another thread cannot change dspOrder
    // between applying it and summing its latency.
    const auto access = controlGuard.lock();
    const auto outputChannels = juce::jmax (1, getTotalNumOutputChannels());
    // The host's buffer carries the larger of the two channel counts: 2 inputs and 1 output need 2
    // channels. The lower limits of 1 keep the sizes valid when a count or block size of zero is
    // reported.
    const auto bufferChannels = juce::jmax (outputChannels, getTotalNumInputChannels());
    const auto maximumBlock = juce::jmax (1, samplesPerBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlock, (juce::uint32) outputChannels };

    inputMeterFifo.prepare (outputChannels, maximumBlock);
    outputMeterFifo.prepare (outputChannels, maximumBlock);

    inputGain.setRampDurationSeconds (masterGainRampSeconds);
    outputGain.setRampDurationSeconds (masterGainRampSeconds);
    // Ramp time and gain are set before prepare, which moves the smoother straight to its target.
    // Set afterwards, the gain would ramp from its old value at the start of playback.
    inputGain.setGainLinear (mainInputParameter != nullptr ? gainFromDecibels (mainInputParameter->get()) : 1.0f);
    outputGain.setGainLinear (mainOutputParameter != nullptr ? gainFromDecibels (mainOutputParameter->get()) : 1.0f);
    inputGain.prepare (spec);
    outputGain.prepare (spec);
    dryWetMixer.setWetMixProportion (currentWetProportion());
    dryWetMixer.prepare (sampleRate);
    mainDeEsser.prepare (spec);
    extraDeEsser.prepare (spec);

    for (auto* slot : std::initializer_list<juce::dsp::ProcessorBase*> {
             &compressorSlot, &eqSlot, &distortionSlot, &timeSlot, &fxSlot, &extraCompressorSlot, &extraEqSlot,
             &extraDistortionSlot, &extraTimeSlot, &extraFxSlot })
    {
        slot->prepare (spec);
        slot->reset();
    }

    // Comes after every slot has been prepared and reset, so the values meet the new sample rate
    // and no reset follows them here.
    runPreparePushes();
    tuner.prepare (spec);

    dryCopy.setSize (bufferChannels, maximumBlock, false, true, false);
    const auto bypassed = mainBypassParameter != nullptr && mainBypassParameter->get();
    // Prepared for the longest latency the chain can have, since the actual one is known only
    // after the order is applied; setDelay supplies it below.
    timedBypass.prepare (bufferChannels, maximumBlock, maximumChainLatencySamples (sampleRate), sampleRate,
                         bypassFadeSeconds, bypassed);

    // The order is applied before the latency is summed, so the extra slot counts at once.
    // Orders queued while no audio ran are older than dspOrder (the queue may also have
    // refused the newest when full): they are dropped.
    while (orderFifo.pull (appliedOrder))
    {
    }
    appliedOrder.assign (dspOrder.begin(), dspOrder.end());
    // One blank slot per order entry, so both vectors have the same length.
    processingList.assign (appliedOrder.size(), ProcessingSlot {});

    int latency = 0;
    computeLatencySamples (latency);
    // Told to the host here; a pending update must not announce an older value after it.
    LatencyAnnouncement::announceNow (*this, pendingLatency, latency);
    // The same number the host has just been told, so bypassed sound is delayed as much as the
    // host expects.
    timedBypass.setDelay (latency);
}

void ZELBasePluginAudioProcessor::releaseResources()
{
    const auto access = controlGuard.lock();
    // The section slots are left alone here; prepareToPlay resets them before the next run.
    tuner.reset();
}

float ZELBasePluginAudioProcessor::currentWetProportion() const
{
    // The parameter is a percentage: 25 gives 0.25, and 120 would be limited to 1.
    return mainMixParameter != nullptr ? juce::jlimit (0.0f, 1.0f, mainMixParameter->get() / 100.0f) : 1.0f;
}

//==============================================================================
void ZELBasePluginAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Nothing is filtered by id here: every section receives every change and has to pick out its
    // own. The closing bool tells the main set (false) from the extra set (true), and the EQs also
    // need the tree and their current view flag.
    tuner.parameterChanged (parameterID, newValue);
    compressorSlot.dsp.parameterChanged (parameterID, newValue, false);
    timeSlot.dsp.parameterChanged (parameterID, newValue, false);
    mainDeEsser.parameterChanged (parameterID, newValue, false);
    distortionSlot.dsp.parameterChanged (parameterID, newValue, false);
    fxSlot.dsp.parameterChanged (parameterID, newValue, false);
    eqSlot.dsp.parameterChanged (parameterID, newValue, apvts, eqUIState.load(), false);

    extraDeEsser.parameterChanged (parameterID, newValue, true);
    extraCompressorSlot.dsp.parameterChanged (parameterID, newValue, true);
    extraEqSlot.dsp.parameterChanged (parameterID, newValue, apvts, showExtraEqSimpleUI.load(), true);
    extraDistortionSlot.dsp.parameterChanged (parameterID, newValue, true);
    extraTimeSlot.dsp.parameterChanged (parameterID, newValue, true);
    extraFxSlot.dsp.parameterChanged (parameterID, newValue, true);
}
