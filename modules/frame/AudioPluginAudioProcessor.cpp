/*
 * Hosts one module section as a plug-in. The constructor loads the section from the parameter
 * state, and parameterChanged forwards later changes. Both process callbacks go through
 * processSection, which keeps a dry copy beside the processed signal for timedBypass. Latency is
 * reported from the audio thread through pendingLatency and announced by the control guard's
 * callback. Saving and restoring cover the parameters plus the view properties, under the guard's
 * lock.
 */
#include "modules/frame/AudioPluginAudioProcessor.h"

#include "core/frame/LatencyAnnouncement.h"
#include "core/state/StateReader.h"
#include "modules/frame/AudioPluginAudioProcessorEditor.h"
#include "modules/frame/PresetManager.h"

#include <cmath>

namespace
{
// The callback's interval, so a latency change seen during audio may wait about this long to be
// announced.
constexpr int announcementPollMilliseconds = 10;
constexpr double bypassFadeSeconds = 0.02;

// These keys are stored in saved sessions; after a rename, values saved under the old key would no
// longer be found.
const juce::Identifier presetNameProperty { "presetName" };
const juce::Identifier lightModeProperty { "isShowingLightMode" };
const juce::Identifier editorSizeProperty { "editorSize" };
} // namespace

// Members are initialised in the order the header declares them. createParameterLayout reads
// product, and parameters takes undoManager, so both must stay declared before parameters.
AudioPluginAudioProcessor::AudioPluginAudioProcessor (const ModuleProduct& moduleProduct)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      product (moduleProduct),
      parameters (*this, &undoManager, "parameters", createParameterLayout()),
      section (product.makeSection())
{
    parameters.state.setProperty (presetNameProperty, "", nullptr);
    presetManager = std::make_unique<Service::PresetManager> (*this);

    // Loaded before the listeners are added, so the section starts from the full state and not
    // only from later changes.
    section->push (parameters);
    for (const auto& id : section->listenerIds())
    {
        // An id the layout does not have is passed over, and registeredIds keeps just those the
        // destructor must remove.
        if (parameters.getParameter (id) == nullptr)
            continue;
        parameters.addParameterListener (id, this);
        registeredIds.add (id);
    }
    section->attachToState (parameters, controlGuard);

    // Started last, because the callback uses the section and its latency.
    controlGuard.start (
        [this]
        {
            LatencyAnnouncement::announce (*this, pendingLatency);
            section->serviceControls();
        },
        announcementPollMilliseconds);
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    // Stopped first, so the callback cannot run while the rest is taken down.
    controlGuard.stop();
    for (const auto& id : registeredIds)
        parameters.removeParameterListener (id, this);
    presetManager.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout AudioPluginAudioProcessor::createParameterLayout() const
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    product.addParameters (layout);
    return layout;
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return product.busRule.accepts (layouts);
}

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    const auto access = controlGuard.lock();
    const auto& views = product.editorViews;
    // The module editor needs both views; with either one absent, JUCE's generic parameter editor
    // is used. The caller owns the returned editor.
    if (views.makeSimpleView == nullptr || views.makeAdvancedView == nullptr)
        return new juce::GenericAudioProcessorEditor (*this);
    return new AudioPluginAudioProcessorEditor (*this);
}

void AudioPluginAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    section->parameterChanged (parameterID, newValue);
}

//==============================================================================
void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto access = controlGuard.lock();
    // At least 1, since processSection steps through a buffer by this length and a step of 0 would
    // never end.
    const auto maximumBlock = juce::jmax (1, samplesPerBlock);
    const auto channels = juce::jmax (1, juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()));

    // The section is prepared first: its values are pushed again afterwards, and its maximum
    // latency, which sizes the bypass delay, can depend on the sample rate.
    section->prepare ({ sampleRate, (juce::uint32) maximumBlock, (juce::uint32) getTotalNumOutputChannels() });
    section->push (parameters);

    dryCopy.setSize (channels, maximumBlock, false, true, false);
    timedBypass.prepare (channels, maximumBlock, section->maximumLatencySamples() + 1, sampleRate, bypassFadeSeconds,
                         false);
    prepared = true;

    LatencyAnnouncement::announceNow (*this, pendingLatency, section->latencySamples());
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSection (buffer, false);
}

void AudioPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSection (buffer, true);
}

void AudioPluginAudioProcessor::processSection (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    juce::ScopedNoDenormals noDenormals;
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    BusRule::setUpChannels (buffer, numInputs, numOutputs);
    // Nothing runs before the host prepares; the block passes as it came.
    if (! prepared)
        return;

    // Read for every block, because a parameter change can alter the latency during playback.
    const auto latency = section->latencySamples();
    LatencyAnnouncement::reportFromAudioThread (pendingLatency, latency, controlGuard);
    timedBypass.setDelay (pendingLatency.load());

    const auto numChannels = juce::jmin (buffer.getNumChannels(), dryCopy.getNumChannels());
    const auto maximumBlock = dryCopy.getNumSamples();
    auto* head = getPlayHead();

    // Blocks longer than the prepared maximum run in pieces.
    for (int start = 0; start < buffer.getNumSamples(); start += maximumBlock)
    {
        // With a prepared maximum of 512, a block of 1200 runs as 512, 512 and 176.
        const auto numSamples = juce::jmin (maximumBlock, buffer.getNumSamples() - start);
        // Refers to the host's samples from start onwards without copying them, so the work below
        // is done in place.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start, numSamples);

        // When this returns true the section is skipped for the piece and timedBypass alone
        // produces the output.
        if (timedBypass.startBlock (hostBypassed))
        {
            timedBypass.processBypassed (piece, numChannels, numSamples);
            continue;
        }

        // The input must be copied before the section runs, because the section overwrites it.
        // alignDry then works on the copy, and finishBlock completes the piece after the section.
        juce::AudioBuffer<float> dry (dryCopy.getArrayOfWritePointers(), numChannels, 0, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            dry.copyFrom (channel, 0, piece, channel, 0, numSamples);
        timedBypass.alignDry (dry, numChannels, numSamples);

        section->process (piece, head);
        timedBypass.finishBlock (piece, numChannels, numSamples);
    }
}

//==============================================================================
void AudioPluginAudioProcessor::storeStateProperties (juce::ValueTree& tree) const
{
    // The key comes from the product, so setStateInformation must look it up the same way.
    tree.setProperty (product.uiStateKey, uiState.load(), nullptr);
    for (const auto& saved : product.savedFlags)
        tree.setProperty (saved.key, (this->*saved.flag).load(), nullptr);
    tree.setProperty (lightModeProperty, isShowingLightMode.load(), nullptr);
    tree.setProperty (editorSizeProperty, (double) editorSize.load(), nullptr);
}

void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto access = controlGuard.lock();
    // copyState flushes the parameter values into the tree first. Off the message thread the
    // live tree is left alone (its listeners are not thread-safe): the properties go on the copy.
    juce::ValueTree saved;
    // On the message thread the properties are set on the live tree before the copy, so the copy
    // carries them too.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        storeStateProperties (parameters.state);
        saved = parameters.copyState();
    }
    else
    {
        saved = parameters.copyState();
        storeStateProperties (saved);
    }
    destData.reset();
    juce::MemoryOutputStream stream (destData, false);
    saved.writeToStream (stream);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Empty data returns at once and changes nothing. Data that cannot be read leaves the
    // parameters alone, but the steps after the restore still run on the current state.
    const auto access = controlGuard.lock();
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto restored = StateReader::readBinaryState (data, sizeInBytes);
    if (restored.isValid())
    {
        StateReader::completeParameters (restored, parameters);
        // replaceState sends parameter changes while it works. The flag lets the section hold back
        // its macro writes, which could otherwise overwrite values just restored.
        restoringState = true;
        parameters.replaceState (restored);
        restoringState = false;
        // Undo must not step back into the state that was replaced.
        undoManager.clearUndoHistory();
        // A state without this key keeps the current view; the saved flags below follow the same
        // rule.
        if (restored.hasProperty (product.uiStateKey))
            uiState = (bool) restored.getProperty (product.uiStateKey);
        for (const auto& saved : product.savedFlags)
            if (restored.hasProperty (saved.key))
                (this->*saved.flag) = (bool) restored.getProperty (saved.key);
    }

    // Whatever the block held, the obsolete keys leave the current state (and later saves).
    for (const auto* key : product.obsoleteStateKeys)
        parameters.state.removeProperty (key, nullptr);

    const auto& state = parameters.state;
    if (state.hasProperty (lightModeProperty))
        isShowingLightMode = (bool) state.getProperty (lightModeProperty);
    if (state.hasProperty (editorSizeProperty))
    {
        // Only a whole size index is taken.
        const auto size = (double) state.getProperty (editorSizeProperty);
        // 3.0 is accepted, while 0, 3.5 and 8 are refused and leave the size as it was. NaN fails
        // the comparisons as well.
        if (size >= 1.0 && size <= 7.0 && size == std::floor (size))
            editorSize = (float) size;
    }
}
