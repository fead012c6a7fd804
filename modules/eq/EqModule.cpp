#include "modules/eq/EqModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/eq/AdvancedEQTab.h"
#include "modules/eq/EQTab.h"
#include "modules/eq/EqModuleSection.h"

namespace
{
std::unique_ptr<SectionView> makeSimpleView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<EQTab> (processor);
}

std::unique_ptr<SectionView> makeAdvancedView (AudioPluginAudioProcessor& processor)
{
    return std::make_unique<AdvancedEQTab> (processor);
}
} // namespace

namespace EqModule
{
const ModuleProduct& product()
{
    static const ModuleProduct eq {
        "ZEL Cantora EQ Module",
        "eqUIState",
        addEqParameters,
        BusRule { false },
        [] () -> std::unique_ptr<ModuleSection> { return std::make_unique<EqModuleSection>(); },
        ModuleEditorViews { makeSimpleView, makeAdvancedView },
    };
    return eq;
}
} // namespace EqModule
