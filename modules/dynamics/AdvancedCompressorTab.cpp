/*
 * Gives the advanced dynamics view a context built from the processor.
 */
#include "modules/dynamics/AdvancedCompressorTab.h"

#include "modules/dynamics/DynamicsModuleContext.h"

AdvancedCompressorTab::AdvancedCompressorTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (DynamicsModuleContext::make (processor))
{
}
