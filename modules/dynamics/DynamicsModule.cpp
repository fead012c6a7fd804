/*
 * Describes the Dynamics plug-in as data for the shared processor: its parameters, bus rule,
 * section factory, two editor views and the extra flags saved with the host state.
 */
#include "modules/dynamics/DynamicsModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/dynamics/AdvancedCompressorTab.h"
#include "modules/dynamics/CompressorTab.h"
#include "modules/dynamics/DynamicsModuleSection.h"

namespace
{
void addDynamicsParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    // The host lists the parameters in the order they are added here.
    addDeEsserParameters (layout);
    addCompressorParameters (layout);
}

// The views sit one pixel lower than the frame's.
constexpr int viewOffset = 1;
} // namespace

namespace DynamicsModule
{
const ModuleProduct& product()
{
    // Built on the first call and kept until the program ends, because the processor holds only a
    // reference to it.
    static const ModuleProduct dynamics {
        "ZEL Cantora Dynamics Module",
        "compUIState",
        addDynamicsParameters,
        BusRule { false },
        []() -> std::unique_ptr<ModuleSection> { return std::make_unique<DynamicsModuleSection>(); },
        ModuleEditorViews { makeModuleView<CompressorTab>, makeModuleView<AdvancedCompressorTab>, viewOffset, true },
        {},
        { { "compHistoVisible", &AudioPluginAudioProcessor::compHistoVisible, true },
          { "showToolTips", &AudioPluginAudioProcessor::showToolTips, false } },
    };
    return dynamics;
}
} // namespace DynamicsModule
