/*
 * Gives the simple EQ view a context of its own.
 */
#include "modules/eq/EQTab.h"

#include "modules/eq/EqModuleContext.h"

EQTab::EQTab (AudioPluginAudioProcessor& processor) : ModuleTab (EqModuleContext::make (processor))
{
}
