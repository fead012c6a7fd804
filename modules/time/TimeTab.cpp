/*
 * Makes the Time view context for the processor and passes it to the ModuleTab base.
 */
#include "modules/time/TimeTab.h"

#include "modules/time/TimeModuleContext.h"

TimeTab::TimeTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (TimeModuleContext::make (processor))
{
}
