#include "modules/fx/FxModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/fx/AdvancedFXTab.h"
#include "modules/fx/FXTab.h"
#include "modules/fx/FxModuleSection.h"

namespace
{
std::unique_ptr<SectionView> makeSimpleView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<FXTab> (processor);
}

std::unique_ptr<SectionView> makeAdvancedView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<AdvancedFXTab> (processor);
}
} // namespace

namespace FxModule
{
const ModuleProduct& product()
{
    static const ModuleProduct fx {
        "ZEL Cantora FX Module",
        "distUIState",
        addFxParameters,
        BusRule { true },
        [] () -> std::unique_ptr<ModuleSection> { return std::make_unique<FxModuleSection>(); },
        ModuleEditorViews { makeSimpleView, makeAdvancedView, 0, true },
    };
    return fx;
}
} // namespace FxModule
