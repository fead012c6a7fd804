/*
 * Describes the Time module in one static record and writes reverb-type defaults into a
 * processor's parameters while holding its control guard.
 */
#include "modules/time/TimeModule.h"

#include "core/params/ParameterGroups.h"
#include "core/params/TimeParameters.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/time/AdvancedTimeTab.h"
#include "modules/time/TimeModuleSection.h"
#include "modules/time/TimeTab.h"

namespace TimeModule
{
const ModuleProduct& product()
{
    // Initialised on the first call and shared afterwards. The closing list takes toRawUTF8
    // pointers into the ParameterIds strings, so those must be constructed before product() is
    // first called. It names the same four settings for both the rev and the extraRev group.
    static const ModuleProduct time {
        "ZEL Cantora Time Module",
        "timeUIState",
        addTimeParameters,
        BusRule { true },
        []() -> std::unique_ptr<ModuleSection> { return std::make_unique<TimeModuleSection>(); },
        ModuleEditorViews { makeModuleView<TimeTab>, makeModuleView<AdvancedTimeTab> },
        { ParameterIds::revDecayValue.toRawUTF8(), ParameterIds::revDiffussionValue.toRawUTF8(),
          ParameterIds::revRoomSizeValue.toRawUTF8(), ParameterIds::revDampingValue.toRawUTF8(),
          ParameterIds::extraRevDecayValue.toRawUTF8(), ParameterIds::extraRevDiffussionValue.toRawUTF8(),
          ParameterIds::extraRevRoomSizeValue.toRawUTF8(), ParameterIds::extraRevDampingValue.toRawUTF8() },
    };
    return time;
}

void applyReverbTypeDefaults (AudioPluginAudioProcessor& processor, int reverbType)
{
    // The returned object lives until the function ends, so the whole set of writes happens under
    // one hold of the guard.
    const auto access = processor.controlGuard.lock();
    TimeParameters::applyReverbTypeDefaults (processor.parameters, mainTimeIds, TimeParameters::Design::main,
                                             reverbType);
}
} // namespace TimeModule
