#include "core/SectionOrder.h"
#include "core/ZELBasePluginAudioProcessor.h"
#include "core/ids/TimeIds.h"
#include "core/state/StateReader.h"

namespace
{
void restoreFlag (const juce::ValueTree& state, const juce::Identifier& key, std::atomic<bool>& flag)
{
    if (state.hasProperty (key))
        flag = (bool) state.getProperty (key);
}
} // namespace

void ZELBasePluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = apvts.state;
    state.setProperty ("dspOrder", dspOrderToVar (dspOrder), nullptr);
    state.setProperty ("compUIState", compUIState.load(), nullptr);
    state.setProperty ("eqUIState", eqUIState.load(), nullptr);
    state.setProperty ("distUIState", distUIState.load(), nullptr);
    state.setProperty ("timeUIState", timeUIState.load(), nullptr);
    state.setProperty ("fxUIState", fxUIState.load(), nullptr);
    state.setProperty ("compHistoVisible", compHistoVisible.load(), nullptr);
    state.setProperty ("showToolTips", showToolTips.load(), nullptr);
    state.setProperty ("extraProcessorType", extraProcessorType.load(), nullptr);
    hasExtraProcessor = SectionOrder::containsExtra (dspOrder);
    state.setProperty ("hasExtraProcessor", hasExtraProcessor.load(), nullptr);
    state.setProperty ("extraCompHistoVisible", extraCompHistoVisible.load(), nullptr);
    state.setProperty ("showExtraCompSimpleUI", showExtraCompSimpleUI.load(), nullptr);
    state.setProperty ("showExtraEqSimpleUI", showExtraEqSimpleUI.load(), nullptr);
    state.setProperty ("showExtraDistSimpleUI", showExtraDistSimpleUI.load(), nullptr);
    state.setProperty ("showExtraTimeSimpleUI", showExtraTimeSimpleUI.load(), nullptr);
    state.setProperty ("showExtraFxSimpleUI", showExtraFxSimpleUI.load(), nullptr);
    state.setProperty ("isShowingLightMode", isShowingLightMode.load(), nullptr);
    state.setProperty ("showingTuner", showingTuner.load(), nullptr);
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

    restoreFlag (state, "isShowingLightMode", isShowingLightMode);
    restoreFlag (state, "compUIState", compUIState);
    restoreFlag (state, "eqUIState", eqUIState);
    restoreFlag (state, "distUIState", distUIState);
    restoreFlag (state, "timeUIState", timeUIState);
    restoreFlag (state, "fxUIState", fxUIState);
    restoreFlag (state, "compHistoVisible", compHistoVisible);
    restoreFlag (state, "showToolTips", showToolTips);

    for (const auto* key : { &ParameterIds::revDecayValue, &ParameterIds::revDiffussionValue,
                             &ParameterIds::revRoomSizeValue, &ParameterIds::revDampingValue,
                             &ParameterIds::extraRevDecayValue, &ParameterIds::extraRevDiffussionValue,
                             &ParameterIds::extraRevRoomSizeValue, &ParameterIds::extraRevDampingValue })
        apvts.state.removeProperty (*key, nullptr);

    restoreFlag (state, "showingTuner", showingTuner);
    if (state.hasProperty ("editorSize"))
    {
        const auto size = (double) state.getProperty ("editorSize");
        if (size >= 1.0 && size <= 7.0 && size == std::floor (size))
            editorSize = (float) size;
    }
    if (state.hasProperty ("extraProcessorType"))
        extraProcessorType = (int) state.getProperty ("extraProcessorType");
    restoreFlag (state, "extraCompHistoVisible", extraCompHistoVisible);
    restoreFlag (state, "showExtraCompSimpleUI", showExtraCompSimpleUI);
    restoreFlag (state, "showExtraEqSimpleUI", showExtraEqSimpleUI);
    restoreFlag (state, "showExtraDistSimpleUI", showExtraDistSimpleUI);
    restoreFlag (state, "showExtraTimeSimpleUI", showExtraTimeSimpleUI);
    restoreFlag (state, "showExtraFxSimpleUI", showExtraFxSimpleUI);
}
