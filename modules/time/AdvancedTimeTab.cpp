/*
 * Makes the Time view context for the processor and passes it to the ModuleTab base.
 */
#include "modules/time/AdvancedTimeTab.h"

#include "modules/time/TimeModuleContext.h"

AdvancedTimeTab::AdvancedTimeTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (TimeModuleContext::make (processor))
{
}
