/*
 * Gives the advanced EQ view a context built from the processor.
 */
#include "modules/eq/AdvancedEQTab.h"

#include "modules/eq/EqModuleContext.h"

AdvancedEQTab::AdvancedEQTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (EqModuleContext::make (processor))
{
}
