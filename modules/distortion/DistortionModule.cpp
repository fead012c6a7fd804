#include "modules/distortion/DistortionModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/distortion/DistortionModuleSection.h"

namespace DistortionModule
{
const ModuleProduct& product()
{
    static const ModuleProduct distortion {
        "ZEL Cantora Distortion Module",
        "distUIState",
        addDistortionParameters,
        BusRule { false },
        [] () -> std::unique_ptr<ModuleSection> { return std::make_unique<DistortionModuleSection>(); },
    };
    return distortion;
}
} // namespace DistortionModule
