/*
 * Runs the plug-in's audio chain and keeps section order, latency and parameters in step between
 * the control threads and the audio thread. Each host block is cut into pieces of at most the
 * prepared size; a piece passes input gain, tuner, de-esser, the ordered sections, a second
 * de-esser, output gain and the dry/wet mix. Order edits are made on dspOrder under controlGuard
 * and reach appliedOrder through orderFifo. Latency travels the other way, through pendingLatency,
 * and a polled service announces it to the host. prepareToPlay has to run before audio is
 * processed.
 */
#include "core/ZELBasePluginAudioProcessor.h"

#include "core/SectionId.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/MasterIds.h"
#include "core/ids/TunerIds.h"
#include "core/frame/LatencyAnnouncement.h"
#include "core/params/ParameterGroups.h"
#include "core/preset/PresetManager.h"
#include "dsp/common/DesignUnits.h"
#include "dsp/common/NonFiniteGuard.h"

namespace
{
constexpr double masterGainRampSeconds = 0.01;
constexpr double bypassFadeSeconds = 0.02;
constexpr int asyncRequestPollMilliseconds = 10;
constexpr BusRule busRule { true };

// Upper bound of the chain's latency: the high-quality tuner, two harmony or amplifier FX
// sections, two look-aheads and two oversamplers stay well below a quarter of a second at
// any rate; one second leaves room for every setting.
constexpr double maximumChainLatencySeconds = 1.0;

using DesignUnits::gainFromDecibels;
} // namespace

ZELBasePluginAudioProcessor::ZELBasePluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "parameters", createParameterLayout()),
      tuner (TunerStageHost { *this, apvts, [this] { requestAsyncUpdate(); } },
             std::make_shared<PSOLA_Tuner::ParamsAdapter> (apvts)),
      dryWetMixer (0)
{
    // submitOrder cuts an order to seven places, so with room for eight the resize in
    // applyOrderHandOver stays within reserved memory on the audio thread.
    orderFifo.reserve (SectionOrder::capacity);
    returnedOrderFifo.reserve (SectionOrder::capacity);
    appliedOrder.reserve (SectionOrder::capacity);
    processingList.reserve (SectionOrder::capacity);

    dspOrder = SectionOrder::defaultOrder();
    appliedOrder = dspOrder;
    returnedOrderFifo.push (dspOrder);

    apvts.state.setProperty ("presetName", "", nullptr);
    presetManager = std::make_unique<Service::PresetManager> (*this);

    dryWetMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    extraEqSlot.dsp.extraInstance = true;
    // Both EQ sections point at the same flag, so raising restoringState once reaches the two of
    // them.
    eqSlot.dsp.macroWritesSuspended = &restoringState;
    extraEqSlot.dsp.macroWritesSuspended = &restoringState;

    // A cast gives null when the ID is missing or has another type. The users of the four main
    // pointers test for that and fall back to unity gain, a fully wet mix and no bypass.
    mainBypassParameter = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ParameterIds::mainBypass));
    mainInputParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ParameterIds::mainInput));
    mainOutputParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ParameterIds::mainOutput));
    mainMixParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ParameterIds::mainMix));
    selectedTabParameter = dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter ("Selected Tab"));
    if (apvts.getParameter (ParameterIds::tunerBypass) != nullptr)
        tuner.bypassed = rawValue (ParameterIds::tunerBypass) != 0.0f;

    // Registering a listener does not report current values, so they are pushed into the sections
    // once by hand.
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

    // Started last, because the service uses the tuner, the state and the latency members, which
    // must be complete by the first tick.
    controlGuard.start ([this] { handleAsyncUpdate(); }, asyncRequestPollMilliseconds);
}

ZELBasePluginAudioProcessor::~ZELBasePluginAudioProcessor()
{
    // Polling ends first, and stop waits for a running service. Listeners go next, while the
    // members that parameterChanged forwards to still exist.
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
    // The destructor walks registeredParameterIds, so an ID enters that list once and only if its
    // parameter exists.
    if (apvts.getParameter (parameterID) == nullptr || registeredParameterIds.contains (parameterID))
        return;
    apvts.addParameterListener (parameterID, this);
    registeredParameterIds.add (parameterID);
}

void ZELBasePluginAudioProcessor::addToSectionList (SectionList list, const juce::String& parameterID)
{
    // IDs without a ranged parameter are skipped, so the lists hold no null pointers.
    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (parameterID)))
        sectionParameters[(size_t) list].addIfNotAlreadyThere (parameter);
}

float ZELBasePluginAudioProcessor::rawValue (const juce::String& parameterID) const
{
    return rawValueOrZero (apvts, parameterID);
}

// The main de-esser goes third here but first in runPreparePushes; both share the sequence from
// the distortion onwards.
void ZELBasePluginAudioProcessor::runConstructorPushes()
{
    updateCompressorFromParameters();
    updateEqFromParameters();
    updateDeEsserFromParameters();
    pushFromDistortionOn();
}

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

// Prepares everything under the lock, in a fixed sequence: stages first, then parameter values,
// then the order, and the latency last because it depends on all three.
void ZELBasePluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto access = controlGuard.lock();
    const auto outputChannels = juce::jmax (1, getTotalNumOutputChannels());
    // The larger of the two channel counts, so the dry copy and the bypass cover the inputs as
    // well as the outputs.
    const auto bufferChannels = juce::jmax (outputChannels, getTotalNumInputChannels());
    // At least 1, because processChain advances through the host block by this amount.
    const auto maximumBlock = juce::jmax (1, samplesPerBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlock, (juce::uint32) outputChannels };

    inputMeterFifo.prepare (outputChannels, maximumBlock);
    outputMeterFifo.prepare (outputChannels, maximumBlock);

    inputGain.setRampDurationSeconds (masterGainRampSeconds);
    outputGain.setRampDurationSeconds (masterGainRampSeconds);
    // Targets are set before prepare, whose reset makes the current gain jump to the target.
    // Playback then starts at the set level instead of ramping up to it.
    inputGain.setGainLinear (mainInputParameter != nullptr ? gainFromDecibels (mainInputParameter->get()) : 1.0f);
    outputGain.setGainLinear (mainOutputParameter != nullptr ? gainFromDecibels (mainOutputParameter->get()) : 1.0f);
    inputGain.prepare (spec);
    outputGain.prepare (spec);
    dryWetMixer.setWetMixProportion (currentWetProportion());
    dryWetMixer.prepare (spec);
    mainDeEsser.prepare (spec);
    extraDeEsser.prepare (spec);

    for (auto* slot : std::initializer_list<juce::dsp::ProcessorBase*> {
             &compressorSlot, &eqSlot, &distortionSlot, &timeSlot, &fxSlot, &extraCompressorSlot, &extraEqSlot,
             &extraDistortionSlot, &extraTimeSlot, &extraFxSlot })
    {
        slot->prepare (spec);
        slot->reset();
    }

    // Values go in after prepare and reset, so neither of those can overwrite them.
    runPreparePushes();
    tuner.prepare (spec);

    // The sample count of dryCopy also serves as the record of the prepared block size that
    // processChain reads.
    dryCopy.setSize (bufferChannels, maximumBlock, false, true, false);
    const auto bypassed = mainBypassParameter != nullptr && mainBypassParameter->get();
    // The capacity must cover the longest latency that setDelay may ask for: one second, which is
    // 48000 samples at 48 kHz.
    timedBypass.prepare (bufferChannels, maximumBlock, maximumChainLatencySamples (sampleRate), sampleRate,
                         bypassFadeSeconds, bypassed);

    // The order is applied before the latency is summed, so the extra slot counts at once.
    // Orders queued while no audio ran are older than dspOrder (the queue may also have
    // refused the newest when full): they are dropped.
    while (orderFifo.pull (appliedOrder))
    {
    }
    appliedOrder.assign (dspOrder.begin(), dspOrder.end());
    // Only empty entries for now; applyOrderHandOver fills in the section pointers at the start of
    // each processed piece.
    processingList.assign (appliedOrder.size(), ProcessingSlot {});

    int latency = 0;
    computeLatencySamples (latency);
    // Told to the host here; a pending update must not announce an older value after it.
    LatencyAnnouncement::announceNow (*this, pendingLatency, latency);
    // The bypassed signal gets the same delay as was announced, so switching the bypass does not
    // shift the audio in time.
    timedBypass.setDelay (latency);
}

void ZELBasePluginAudioProcessor::releaseResources()
{
    const auto access = controlGuard.lock();
    tuner.reset();
}

float ZELBasePluginAudioProcessor::currentWetProportion() const
{
    // The parameter is a percentage: 35 gives 0.35, and values beyond 0 to 100 are clamped.
    return mainMixParameter != nullptr ? juce::jlimit (0.0f, 1.0f, mainMixParameter->get() / 100.0f) : 1.0f;
}

int ZELBasePluginAudioProcessor::maximumChainLatencySamples (double sampleRate) const
{
    return (int) std::ceil (sampleRate * maximumChainLatencySeconds);
}

//==============================================================================
void ZELBasePluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processChain (buffer, false);
}

void ZELBasePluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Goes through the same chain code so that bypassed audio keeps the chain's delay and the
    // switch is handled by timedBypass.
    processChain (buffer, true);
}

// Audio thread. hostBypassed is true when the host called its bypass entry point; it joins the
// plug-in's own bypass parameter, but the two differ in how they treat latency changes.
void ZELBasePluginAudioProcessor::processChain (juce::AudioBuffer<float>& hostBuffer, bool hostBypassed)
{
    juce::ScopedNoDenormals noDenormals;
    // Done once for the whole host block, before it is split, so each piece already has its output
    // channels filled or cleared.
    BusRule::setUpChannels (hostBuffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // The smallest of the three counts wins, so no channel is touched that the host buffer or the
    // dry copy lacks.
    const auto numChannels = juce::jmin (juce::jmax (1, getTotalNumOutputChannels()), hostBuffer.getNumChannels(),
                                         dryCopy.getNumChannels());
    const auto maximumBlock = dryCopy.getNumSamples();
    // Before the first prepareToPlay the dry copy has no samples; the return also keeps the loop
    // below from stepping by zero.
    if (numChannels <= 0 || maximumBlock <= 0)
        return;

    const bool mainBypass = mainBypassParameter != nullptr && mainBypassParameter->get();
    const bool bypassRequested = mainBypass || hostBypassed;

    // A host that exceeds the prepared block size is served in prepared-size pieces.
    for (int start = 0; start < hostBuffer.getNumSamples(); start += maximumBlock)
    {
        const auto numSamples = juce::jmin (maximumBlock, hostBuffer.getNumSamples() - start);
        // A view into the host's memory, not a copy, so the result lands in place. With 512
        // prepared, a block of 1200 runs as 512, 512 and 176 samples.
        juce::AudioBuffer<float> buffer (hostBuffer.getArrayOfWritePointers(), numChannels, start, numSamples);

        // Parameters are read again for each piece; the gain's ramp smooths the step to a new
        // value.
        inputGain.setGainLinear (mainInputParameter != nullptr ? gainFromDecibels (mainInputParameter->get()) : 1.0f);
        inputGain.setRampDurationSeconds (masterGainRampSeconds);
        outputGain.setGainLinear (mainOutputParameter != nullptr ? gainFromDecibels (mainOutputParameter->get())
                                                                 : 1.0f);
        outputGain.setRampDurationSeconds (masterGainRampSeconds);
        dryWetMixer.setWetMixProportion (currentWetProportion());

        // Without a play head, or without a position from it, the transport counts as stopped.
        bool hostPlaying = false;
        if (auto* head = getPlayHead())
            if (auto position = head->getPosition())
                hostPlaying = position->getIsPlaying();
        distortionSlot.dsp.setHostPlaying (hostPlaying);
        extraDistortionSlot.dsp.setHostPlaying (hostPlaying);
        timeSlot.dsp.delay.syncToHostTempo (getPlayHead());
        extraTimeSlot.dsp.delay.syncToHostTempo (getPlayHead());

        // Has to come before the latency report, which sums only the sections found in
        // appliedOrder.
        applyOrderHandOver();
        tuner.takeHandedOverEngine();

        // The master bypass keeps the last latency; a host bypass still follows changes.
        if (! mainBypass || hostBypassed)
            reportLatencyFromAudioThread();
        // The delay follows pendingLatency, the value the announcement also uses, rather than a
        // separate sum.
        timedBypass.setDelay (pendingLatency.load());

        // Non-finite input would reach the output through the mixer's dry path (0 x NaN is
        // NaN), poison the sections' states or wait in the bypass delay; it is heard as silence.
        NonFiniteGuard::zeroNonFinite (juce::dsp::AudioBlock<float> (buffer));

        // A piece handled here ends here: the sections, the mixer and both meters are skipped.
        if (timedBypass.startBlock (bypassRequested))
        {
            timedBypass.processBypassed (buffer, numChannels, numSamples);
            continue;
        }

        // Taken before the input gain, so the dry side of the mix does not follow that control.
        juce::AudioBuffer<float> dry (dryCopy.getArrayOfWritePointers(), numChannels, 0, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            dry.copyFrom (channel, 0, buffer, channel, 0, numSamples);

        const auto alignedDry = timedBypass.alignDry (dry, numChannels, numSamples);

        juce::dsp::AudioBlock<float> block (buffer);
        juce::dsp::ProcessContextReplacing<float> context (block);

        // The mixer needs the dry samples before mixWetSamples is called for the same piece.
        dryWetMixer.pushDrySamples (alignedDry);
        inputGain.process (context);
        // Measured after the input gain and before the tuner, so this meter moves with the gain
        // control.
        inputMeterFifo.push (buffer);
        tuner.process (context);
        mainDeEsser.process (buffer, buffer);

        for (const auto& slot : processingList)
        {
            if (slot.processor == nullptr)
                continue;
            // The context is shared by the whole chain, so the flag is put back after each
            // section; otherwise a bypassed section would pass its flag on to the output gain.
            context.isBypassed = slot.bypassed;
            slot.processor->process (context);
            context.isBypassed = false;
        }

        // The second argument is the dry copy here, whereas the main de-esser is given the working
        // buffer twice.
        extraDeEsser.process (buffer, dry);
        outputGain.process (context);
        dryWetMixer.mixWetSamples (block);

        timedBypass.finishBlock (buffer, numChannels, numSamples);

        // Comes after finishBlock, so the meter shows the samples the host receives.
        outputMeterFifo.push (buffer);
    }
}

//==============================================================================
void ZELBasePluginAudioProcessor::applyOrderHandOver()
{
    auto expected = true;
    // The flag is taken before the queue is drained, while submitOrder pushes before raising it. A
    // flag seen here therefore belongs to an order that was already submitted; one raised later is
    // answered on the next piece.
    const auto wasDirty = orderDirty.compare_exchange_strong (expected, false);

    while (orderFifo.pull (appliedOrder))
    {
    }

    // Sends back the order now in use, but only for edits submitted with announce set.
    if (wasDirty)
        returnedOrderFifo.push (appliedOrder);

    // Both tables are indexed by section number and must keep the sequence of SectionId:
    // compressor, eq, distortion, time, fx.
    juce::dsp::ProcessorBase* const mainSlots[] = { &compressorSlot, &eqSlot, &distortionSlot, &timeSlot, &fxSlot };
    juce::dsp::ProcessorBase* const extraSlots[] = { &extraCompressorSlot, &extraEqSlot, &extraDistortionSlot,
                                                     &extraTimeSlot, &extraFxSlot };

    processingList.resize (appliedOrder.size());
    // The list is rebuilt on each call, so a change of extraProcessorType takes effect without a
    // new order. With type 3, {0, 5, 6, 1} becomes compressor, extra time, nothing, EQ.
    for (size_t i = 0; i < appliedOrder.size(); ++i)
    {
        auto& entry = processingList[i];
        entry = {};
        const auto place = appliedOrder[i];
        if (place >= SectionId::compressor && place <= SectionId::fx)
        {
            entry.processor = mainSlots[place];
        }
        else if (place == SectionId::extra)
        {
            const auto kind = extraProcessorType.load();
            // Any other type leaves the pointer null, and processChain then passes over the entry
            // whatever its bypass flag says.
            if (kind >= 0 && kind <= 4)
                entry.processor = extraSlots[kind];
            else
                entry.bypassed = true;
        }
    }
}

// The common path for order edits. dspOrder is the control side's record and is updated even if
// the queue has no room; prepareToPlay later copies from it directly.
void ZELBasePluginAudioProcessor::submitOrder (const std::vector<int>& order, bool announce)
{
    // One producer at a time for orderFifo, whichever thread edits the order.
    const auto access = controlGuard.lock();
    // Whatever the source, the chain runs each section at most once.
    dspOrder = SectionOrder::bounded (order);
    orderFifo.push (dspOrder);
    if (announce)
        orderDirty = true;
}

void ZELBasePluginAudioProcessor::addExtraProcessor()
{
    const auto access = controlGuard.lock();
    // The edit is made on a copy, so dspOrder changes only in submitOrder. That call takes the
    // lock a second time, which works because the mutex is recursive.
    auto order = dspOrder;
    if (! SectionOrder::insertExtra (order))
        return;
    hasExtraProcessor = true;
    submitOrder (order, true);
}

void ZELBasePluginAudioProcessor::removeExtraProcessor()
{
    const auto access = controlGuard.lock();
    // Works like addExtraProcessor: an order without the extra slot returns early, leaving flag
    // and queue untouched.
    auto order = dspOrder;
    if (! SectionOrder::eraseExtra (order))
        return;
    hasExtraProcessor = false;
    submitOrder (order, true);
}

//==============================================================================
void ZELBasePluginAudioProcessor::computeLatencySamples (int& latency)
{
    // A section delays the audio only while the applied order runs it.
    const auto runs = [this] (int place) { return SectionOrder::contains (appliedOrder, place); };

    // Sums the delays in series. The cast cuts the fraction after the oversampling delay is added:
    // a tuner delay of 1024 plus 3.6 gives 1027, and a look-ahead of 240 then makes 1267.
    latency = tuner.bypassed ? 0 : tuner.latencySamples.load();
    if (runs (SectionId::distortion))
        latency = (int) ((float) latency + distortionSlot.dsp.getOversamplingLatencySamples());
    if (runs (SectionId::fx))
        latency += fxSlot.dsp.getModelLatencySamples();
    if (runs (SectionId::compressor))
        latency += compressorSlot.dsp.getLookAheadLatencySamples();

    if (! runs (SectionId::extra))
        return;

    // Uses the same numbers as the main sections. EQ and time add no latency, so they end in the
    // default branch together with unknown types.
    switch (extraProcessorType.load())
    {
        case SectionId::compressor:
            latency += extraCompressorSlot.dsp.getLookAheadLatencySamples();
            break;
        case SectionId::distortion:
            latency = (int) ((float) latency + extraDistortionSlot.dsp.getOversamplingLatencySamples());
            break;
        case SectionId::fx:
            latency += extraFxSlot.dsp.getModelLatencySamples();
            break;
        default:
            break;
    }
}

void ZELBasePluginAudioProcessor::reportLatencyFromAudioThread()
{
    int latency = 0;
    computeLatencySamples (latency);
    // The host is not told from here; handleAsyncUpdate announces pendingLatency when the guard's
    // service runs.
    LatencyAnnouncement::reportFromAudioThread (pendingLatency, latency, controlGuard);
}

void ZELBasePluginAudioProcessor::requestAsyncUpdate()
{
    // Only raises the guard's flag, so the audio thread may call it; the work waits for the next
    // poll.
    controlGuard.request();
}

void ZELBasePluginAudioProcessor::serviceAsyncRequests()
{
    // Takes the lock and may wait for it, so it is not for the audio thread.
    controlGuard.serviceNow();
}

void ZELBasePluginAudioProcessor::handleAsyncUpdate()
{
    // Reached from the guard's timer and from serviceAsyncRequests, so it may run on a thread
    // other than the message thread. The lock is recursive and may already be held.
    const auto access = controlGuard.lock();
    if (liveStatePropertiesPending.load())
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            // Cleared before the properties are written, so a request that arrives during the
            // write stays pending.
            liveStatePropertiesPending = false;
            storeStateProperties (apvts.state);
        }
        else
        {
            // The guard clears its request before calling the service. Without a new request the
            // postponed write would have no tick to run on.
            controlGuard.request();
        }
    }

    // Latency and tuner work go ahead even when the state write was postponed.
    LatencyAnnouncement::announce (*this, pendingLatency);
    tuner.serviceRequests();
}

//==============================================================================
void ZELBasePluginAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Each stage is offered every change; the last argument separates the main instances (false)
    // from the extra ones (true). No lock is taken, because JUCE calls this on whichever thread
    // changed the parameter, which may be the audio thread.
    tuner.parameterChanged (parameterID, newValue);
    compressorSlot.dsp.parameterChanged (parameterID, newValue, false);
    timeSlot.dsp.parameterChanged (parameterID, newValue, false);
    mainDeEsser.parameterChanged (parameterID, newValue, false);
    distortionSlot.dsp.parameterChanged (parameterID, newValue, false);
    fxSlot.dsp.parameterChanged (parameterID, newValue, false);
    // The EQs also receive the parameter state and their own view flag, read afresh for each
    // change.
    eqSlot.dsp.parameterChanged (parameterID, newValue, apvts, eqUIState.load(), false);

    extraDeEsser.parameterChanged (parameterID, newValue, true);
    extraCompressorSlot.dsp.parameterChanged (parameterID, newValue, true);
    extraEqSlot.dsp.parameterChanged (parameterID, newValue, apvts, showExtraEqSimpleUI.load(), true);
    extraDistortionSlot.dsp.parameterChanged (parameterID, newValue, true);
    extraTimeSlot.dsp.parameterChanged (parameterID, newValue, true);
    extraFxSlot.dsp.parameterChanged (parameterID, newValue, true);
}
