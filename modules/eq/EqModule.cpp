/*
 * Describes the EQ plug-in as data for the shared processor.
 */
#include "modules/eq/EqModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/eq/AdvancedEQTab.h"
#include "modules/eq/EQTab.h"
#include "modules/eq/EqModuleSection.h"

namespace EqModule
{
const ModuleProduct& product()
{
    // A static local, because each processor keeps a reference to it instead of a copy.
    static const ModuleProduct eq {
        "ZEL Cantora EQ Module",
        "eqUIState",
        addEqParameters,
        BusRule { false },
        [] () -> std::unique_ptr<ModuleSection> { return std::make_unique<EqModuleSection>(); },
        ModuleEditorViews { makeModuleView<EQTab>, makeModuleView<AdvancedEQTab> },
    };
    return eq;
}
} // namespace EqModule
