/*
 * Builds the distortion context from the processor and hands it to ModuleTab.
 */
#include "modules/distortion/DistortionTab.h"

#include "modules/distortion/DistortionModuleContext.h"

DistortionTab::DistortionTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (DistortionModuleContext::make (processor))
{
}
