/*
 * Hands a newly made FX view context to the ModuleTab base and does nothing more.
 */
#include "modules/fx/FXTab.h"

#include "modules/fx/FxModuleContext.h"

FXTab::FXTab (AudioPluginAudioProcessor& processor) : ModuleTab (FxModuleContext::make (processor)) {}
