/*
 * Makes the FX view context for the processor and passes it to the ModuleTab base.
 */
#include "modules/fx/AdvancedFXTab.h"

#include "modules/fx/FxModuleContext.h"

AdvancedFXTab::AdvancedFXTab (AudioPluginAudioProcessor& processor) : ModuleTab (FxModuleContext::make (processor)) {}
