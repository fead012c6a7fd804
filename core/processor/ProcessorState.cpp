#include "core/SectionOrder.h"
#include "core/ZELBasePluginAudioProcessor.h"
#include "core/ids/TimeIds.h"
#include "core/state/StateReader.h"
#include "core/state/ViewFlags.h"

using namespace ViewFlags;

void ZELBasePluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = apvts.state;
    state.setProperty ("dspOrder", dspOrderToVar (dspOrder), nullptr);
    store (*this, state, all (mainFlags));
    state.setProperty ("extraProcessorType", extraProcessorType.load(), nullptr);
    hasExtraProcessor = SectionOrder::containsExtra (dspOrder);
    state.setProperty ("hasExtraProcessor", hasExtraProcessor.load(), nullptr);
    store (*this, state, all (extraFlags));
    store (*this, state, all (editorFlags));
    state.setProperty ("editorSize", (double) editorSize.load(), nullptr);

    // copyState flushes the parameter values into the tree first.
    juce::MemoryOutputStream stream (destData, false);
    apvts.copyState().writeToStream (stream);
}

void ZELBasePluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto restored = StateReader::readBinaryState (data, sizeInBytes);
    if (! restored.isValid())
        return;

    StateReader::completeParameters (restored, apvts);
    restoringState = true;
    apvts.replaceState (restored);
    restoringState = false;

    const auto& state = apvts.state;
    if (state.hasProperty ("dspOrder"))
        submitOrder (SectionOrder::bounded (dspOrderFromVar (state.getProperty ("dspOrder"))), false);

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

    for (const auto* key : { &ParameterIds::revDecayValue, &ParameterIds::revDiffussionValue,
                             &ParameterIds::revRoomSizeValue, &ParameterIds::revDampingValue,
                             &ParameterIds::extraRevDecayValue, &ParameterIds::extraRevDiffussionValue,
                             &ParameterIds::extraRevRoomSizeValue, &ParameterIds::extraRevDampingValue })
        apvts.state.removeProperty (*key, nullptr);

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
