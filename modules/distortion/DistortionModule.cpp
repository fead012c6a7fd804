/*
 * Describes the distortion module to the shared module frame: its names, parameters, section
 * factory and two editor views.
 */
#include "modules/distortion/DistortionModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/distortion/AdvancedDistortionTab.h"
#include "modules/distortion/DistortionModuleSection.h"
#include "modules/distortion/DistortionTab.h"

namespace DistortionModule
{
const ModuleProduct& product()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The factory makes a new section each time it is called.
    static const ModuleProduct distortion {
        "ZEL Cantora Distortion Module",
        "distUIState",
        addDistortionParameters,
        BusRule { false },
        [] () -> std::unique_ptr<ModuleSection> { return std::make_unique<DistortionModuleSection>(); },
        ModuleEditorViews { makeModuleView<DistortionTab>, makeModuleView<AdvancedDistortionTab> },
    };
    return distortion;
}
} // namespace DistortionModule
