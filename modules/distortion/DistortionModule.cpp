#include "modules/distortion/DistortionModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/distortion/AdvancedDistortionTab.h"
#include "modules/distortion/DistortionModuleSection.h"
#include "modules/distortion/DistortionTab.h"

namespace
{
std::unique_ptr<SectionView> makeSimpleView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<DistortionTab> (processor);
}

std::unique_ptr<SectionView> makeAdvancedView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<AdvancedDistortionTab> (processor);
}
} // namespace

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
        ModuleEditorViews { makeSimpleView, makeAdvancedView },
    };
    return distortion;
}
} // namespace DistortionModule
