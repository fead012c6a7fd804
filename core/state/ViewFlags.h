#pragma once

#include "core/frame/StateKeyTable.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

// The processor's view flags and the state keys they are stored under, in the order the
// state lists them: the main sections' flags before "extraProcessorType", the extra slot's
// and the editor's after "hasExtraProcessor". Presets carry the first six main flags.
namespace ViewFlags
{
using Table = StateKeyTable<ZELBasePluginAudioProcessor>;
using FlagKey = Table::Entry;
using FlagList = Table::Range;

inline const FlagKey mainFlags[] = {
    { "compUIState", &ZELBasePluginAudioProcessor::compUIState },
    { "eqUIState", &ZELBasePluginAudioProcessor::eqUIState },
    { "distUIState", &ZELBasePluginAudioProcessor::distUIState },
    { "timeUIState", &ZELBasePluginAudioProcessor::timeUIState },
    { "fxUIState", &ZELBasePluginAudioProcessor::fxUIState },
    { "compHistoVisible", &ZELBasePluginAudioProcessor::compHistoVisible },
    { "showToolTips", &ZELBasePluginAudioProcessor::showToolTips },
};

inline const FlagKey extraFlags[] = {
    { "extraCompHistoVisible", &ZELBasePluginAudioProcessor::extraCompHistoVisible },
    { "showExtraCompSimpleUI", &ZELBasePluginAudioProcessor::showExtraCompSimpleUI },
    { "showExtraEqSimpleUI", &ZELBasePluginAudioProcessor::showExtraEqSimpleUI },
    { "showExtraDistSimpleUI", &ZELBasePluginAudioProcessor::showExtraDistSimpleUI },
    { "showExtraTimeSimpleUI", &ZELBasePluginAudioProcessor::showExtraTimeSimpleUI },
    { "showExtraFxSimpleUI", &ZELBasePluginAudioProcessor::showExtraFxSimpleUI },
};

inline const FlagKey editorFlags[] = {
    { "isShowingLightMode", &ZELBasePluginAudioProcessor::isShowingLightMode },
    { "showingTuner", &ZELBasePluginAudioProcessor::showingTuner },
};

template <size_t N>
constexpr FlagList all (const FlagKey (&flags)[N])
{
    return Table::all (flags);
}

inline constexpr FlagList presetFlags { mainFlags, mainFlags + 6 };

inline void store (const ZELBasePluginAudioProcessor& processor, juce::ValueTree& state, FlagList flags)
{
    Table::store (processor, state, flags);
}

// Flags whose key the state lacks keep their value.
inline void restore (ZELBasePluginAudioProcessor& processor, const juce::ValueTree& state, FlagList flags)
{
    Table::restore (processor, state, flags);
}
} // namespace ViewFlags
