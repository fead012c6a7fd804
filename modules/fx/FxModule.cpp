/*
 * Describes the FX module in one static record that ties its names, parameters and bus rule to the
 * factories for its section and views.
 */
#include "modules/fx/FxModule.h"

#include "core/params/ParameterGroups.h"
#include "modules/fx/AdvancedFXTab.h"
#include "modules/fx/FXTab.h"
#include "modules/fx/FxModuleSection.h"

namespace FxModule
{
const ModuleProduct& product()
{
    // Initialised on the first call and shared by later ones, so the returned reference stays
    // valid for callers that keep it.
    static const ModuleProduct fx {
        "ZEL Cantora FX Module",
        "distUIState",
        addFxParameters,
        BusRule { true },
        [] () -> std::unique_ptr<ModuleSection> { return std::make_unique<FxModuleSection>(); },
        ModuleEditorViews { makeModuleView<FXTab>, makeModuleView<AdvancedFXTab>, 0, true },
    };
    return fx;
}
} // namespace FxModule
