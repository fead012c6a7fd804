/*
 * Writes the plug-in's state to a binary value tree and reads it back. Besides the parameters, the
 * tree carries the section order, the extra slot, the view flags and the editor size as properties
 * on its root. Tables pair each flag's property key with a pointer to the member, so saving and
 * restoring work from the same rows. Restoring replaces the parameter state first and then reads
 * the properties from the live tree, with the order ahead of the extra slot because that step
 * looks at dspOrder.
 */
#include "core/SectionOrder.h"
#include "core/ZELBasePluginAudioProcessor.h"
#include "core/ids/TimeIds.h"
#include "core/state/StateReader.h"

namespace
{
using Flag = std::atomic<bool> ZELBasePluginAudioProcessor::*;
// The flag is a pointer to member, so a row names no particular processor; it is applied to one
// with the .* operator.
struct FlagKey
{
    const char* key;
    Flag flag;
};

// The view flags in the order the state lists them: the main sections' flags before
// "extraProcessorType", the extra slot's and the editor's after "hasExtraProcessor".
const FlagKey mainViewFlags[] = {
    { "compUIState", &ZELBasePluginAudioProcessor::compUIState },
    { "eqUIState", &ZELBasePluginAudioProcessor::eqUIState },
    { "distUIState", &ZELBasePluginAudioProcessor::distUIState },
    { "timeUIState", &ZELBasePluginAudioProcessor::timeUIState },
    { "fxUIState", &ZELBasePluginAudioProcessor::fxUIState },
    { "compHistoVisible", &ZELBasePluginAudioProcessor::compHistoVisible },
    { "showToolTips", &ZELBasePluginAudioProcessor::showToolTips },
};

const FlagKey extraViewFlags[] = {
    { "extraCompHistoVisible", &ZELBasePluginAudioProcessor::extraCompHistoVisible },
    { "showExtraCompSimpleUI", &ZELBasePluginAudioProcessor::showExtraCompSimpleUI },
    { "showExtraEqSimpleUI", &ZELBasePluginAudioProcessor::showExtraEqSimpleUI },
    { "showExtraDistSimpleUI", &ZELBasePluginAudioProcessor::showExtraDistSimpleUI },
    { "showExtraTimeSimpleUI", &ZELBasePluginAudioProcessor::showExtraTimeSimpleUI },
    { "showExtraFxSimpleUI", &ZELBasePluginAudioProcessor::showExtraFxSimpleUI },
};

const FlagKey editorFlags[] = {
    { "isShowingLightMode", &ZELBasePluginAudioProcessor::isShowingLightMode },
    { "showingTuner", &ZELBasePluginAudioProcessor::showingTuner },
};

// The array is taken by reference so that N comes from the table itself, and a new row needs no
// change here.
template <size_t N>
void storeFlags (ZELBasePluginAudioProcessor& processor, juce::ValueTree& state, const FlagKey (&flags)[N])
{
    for (const auto& entry : flags)
        state.setProperty (entry.key, (processor.*entry.flag).load(), nullptr);
}

void restoreFlag (ZELBasePluginAudioProcessor& processor, const juce::ValueTree& state, const FlagKey& entry)
{
    // A missing key leaves the flag as it is, instead of switching it off.
    if (state.hasProperty (entry.key))
        processor.*entry.flag = (bool) state.getProperty (entry.key);
}

template <size_t N>
void restoreFlags (ZELBasePluginAudioProcessor& processor, const juce::ValueTree& state, const FlagKey (&flags)[N])
{
    for (const auto& entry : flags)
        restoreFlag (processor, state, entry);
}
} // namespace

void ZELBasePluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = apvts.state;
    state.setProperty ("dspOrder", dspOrderToVar (dspOrder), nullptr);
    storeFlags (*this, state, mainViewFlags);
    state.setProperty ("extraProcessorType", extraProcessorType.load(), nullptr);
    // Worked out afresh from dspOrder, so the saved flag agrees with the saved order.
    hasExtraProcessor = SectionOrder::containsExtra (dspOrder);
    state.setProperty ("hasExtraProcessor", hasExtraProcessor.load(), nullptr);
    storeFlags (*this, state, extraViewFlags);
    storeFlags (*this, state, editorFlags);
    state.setProperty ("editorSize", (double) editorSize.load(), nullptr);

    // copyState flushes the parameter values into the tree first.
    juce::MemoryOutputStream stream (destData, false);
    // The stream was opened without appending, so this replaces whatever destData held.
    apvts.copyState().writeToStream (stream);
}

void ZELBasePluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto restored = StateReader::readBinaryState (data, sizeInBytes);
    // Up to this point nothing in the processor has changed, so unreadable data leaves the current
    // state in place.
    if (! restored.isValid())
        return;

    // Done while the tree is still separate from apvts, so the live state receives it in one step.
    StateReader::completeParameters (restored, apvts);
    // replaceState sets parameters and so triggers parameterChanged; both EQs see this flag
    // through macroWritesSuspended while that happens.
    restoringState = true;
    apvts.replaceState (restored);
    restoringState = false;

    const auto& state = apvts.state;
    // Without a stored order, the current dspOrder stays and the extra slot check below works on
    // that.
    if (state.hasProperty ("dspOrder"))
        submitOrder (SectionOrder::bounded (dspOrderFromVar (state.getProperty ("dspOrder"))), false);

    if ((bool) state.getProperty ("hasExtraProcessor", false))
    {
        hasExtraProcessor = true;
        // If the order already contains the extra section, marking it dirty is enough; otherwise
        // the section still has to be added.
        if (SectionOrder::containsExtra (dspOrder))
            orderDirty = true;
        else
            addExtraProcessor();
    }
    else
    {
        hasExtraProcessor = false;
    }

    // Rows are picked by index: 0 is isShowingLightMode and 1, restored further down, is
    // showingTuner. Reordering editorFlags would swap the two steps.
    restoreFlag (*this, state, editorFlags[0]);
    restoreFlags (*this, state, mainViewFlags);

    // These are root properties, which copyState would carry into the next save if they stayed on
    // the live tree.
    for (const auto* key : { &ParameterIds::revDecayValue, &ParameterIds::revDiffussionValue,
                             &ParameterIds::revRoomSizeValue, &ParameterIds::revDampingValue,
                             &ParameterIds::extraRevDecayValue, &ParameterIds::extraRevDiffussionValue,
                             &ParameterIds::extraRevRoomSizeValue, &ParameterIds::extraRevDampingValue })
        apvts.state.removeProperty (*key, nullptr);

    restoreFlag (*this, state, editorFlags[1]);
    if (state.hasProperty ("editorSize"))
    {
        const auto size = (double) state.getProperty ("editorSize");
        // Only whole sizes from 1 to 7 are taken: 3 passes, while 3.5 and 8 leave the current
        // size. A NaN fails the comparisons too.
        if (size >= 1.0 && size <= 7.0 && size == std::floor (size))
            editorSize = (float) size;
    }
    if (state.hasProperty ("extraProcessorType"))
        extraProcessorType = (int) state.getProperty ("extraProcessorType");
    restoreFlags (*this, state, extraViewFlags);
}
