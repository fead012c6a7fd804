/*
 * Builds the distortion view context from the processor and passes it to ModuleTab.
 */
#include "modules/distortion/AdvancedDistortionTab.h"

#include "modules/distortion/DistortionModuleContext.h"

AdvancedDistortionTab::AdvancedDistortionTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (DistortionModuleContext::make (processor))
{
}
