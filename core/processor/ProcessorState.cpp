#include "core/SectionOrder.h"
#include "core/ids/TimeIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "core/state/StateReader.h"
#include "core/state/ViewFlags.h"

#include <cmath>
#include <utility>

using namespace ViewFlags;

void ZELBasePluginAudioProcessor::storeStateProperties (juce::ValueTree& state)
{
    state.setProperty ("dspOrder", dspOrderToVar (dspOrder), nullptr);
    store (*this, state, all (mainFlags));
    state.setProperty ("extraProcessorType", extraProcessorType.load(), nullptr);
    hasExtraProcessor = SectionOrder::containsExtra (dspOrder);
    state.setProperty ("hasExtraProcessor", hasExtraProcessor.load(), nullptr);
    store (*this, state, all (extraFlags));
    store (*this, state, all (editorFlags));
    state.setProperty ("editorSize", (double) editorSize.load(), nullptr);
}

void ZELBasePluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto access = controlGuard.lock();

    // The properties belong on the live tree. Off the message thread, the framework's timer
    // may be writing parameter values into that tree meanwhile, and a tree's listeners are
    // not thread-safe: the properties then go on the saved copy, and the message thread puts
    // them on the live tree. copyState flushes the parameter values into the tree first.
    juce::ValueTree saved;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        storeStateProperties (apvts.state);
        saved = apvts.copyState();
    }
    else
    {
        saved = apvts.copyState();
        storeStateProperties (saved);
        liveStatePropertiesPending = true;
        controlGuard.request();
    }

    juce::MemoryOutputStream stream (destData, false);
    saved.writeToStream (stream);
}

void ZELBasePluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto restored = StateReader::readBinaryState (data, sizeInBytes);
    if (! restored.isValid())
        return;

    const auto access = controlGuard.lock();

    // Removed before the tree goes live, where the framework's timer may be writing.
    for (const auto* key : { &ParameterIds::revDecayValue, &ParameterIds::revDiffussionValue,
                             &ParameterIds::revRoomSizeValue, &ParameterIds::revDampingValue,
                             &ParameterIds::extraRevDecayValue, &ParameterIds::extraRevDiffussionValue,
                             &ParameterIds::extraRevRoomSizeValue, &ParameterIds::extraRevDampingValue })
        restored.removeProperty (*key, nullptr);

    restoreParameterState (restored);

    const auto& state = apvts.state;
    if (state.hasProperty ("dspOrder"))
        // Announced, so an open editor's tabs follow the restored order.
        submitOrder (SectionOrder::bounded (dspOrderFromVar (state.getProperty ("dspOrder"))), true);

    if ((bool) state.getProperty ("hasExtraProcessor", false))
    {
        hasExtraProcessor = true;
        if (SectionOrder::containsExtra (dspOrder))
            orderDirty = true;
        else
            addExtraProcessor();
    }
    else
    {
        hasExtraProcessor = false;
    }

    restore (*this, state, { editorFlags, editorFlags + 1 });
    restore (*this, state, all (mainFlags));
    restore (*this, state, { editorFlags + 1, editorFlags + 2 });
    if (state.hasProperty ("editorSize"))
    {
        const auto size = (double) state.getProperty ("editorSize");
        if (size >= 1.0 && size <= 7.0 && size == std::floor (size))
            editorSize = (float) size;
    }
    if (state.hasProperty ("extraProcessorType"))
        extraProcessorType = (int) state.getProperty ("extraProcessorType");
    restore (*this, state, all (extraFlags));
}

void ZELBasePluginAudioProcessor::restoreParameterState (juce::ValueTree restored)
{
    const auto access = controlGuard.lock();
    StateReader::completeParameters (restored, apvts);

    // A switch reads as on for every normalised value from 0.5 up and is stored as 0 or 1;
    // replaceState passes over a switch that already reads as stored (one at 0.7, say).
    // Every parameter is set to exactly its stored value afterwards. The values are read
    // while the tree is still private.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> storedValues;
    storedValues.reserve ((size_t) getParameters().size());
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (const auto child = restored.getChildWithProperty ("id", ranged->getParameterID()); child.isValid())
                storedValues.emplace_back (ranged, ranged->convertTo0to1 ((float) (double) child.getProperty ("value")));

    restoringState = true;
    apvts.replaceState (restored);
    for (const auto& [parameter, normalised] : storedValues)
        if (std::abs (parameter->getValue() - normalised) > 1.0e-6f)
            parameter->setValueNotifyingHost (normalised);
    restoringState = false;

    tuner.stateRestored();
}
