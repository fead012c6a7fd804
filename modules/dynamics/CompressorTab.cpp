/*
 * Gives the simple dynamics view a context of its own.
 */
#include "modules/dynamics/CompressorTab.h"

#include "modules/dynamics/DynamicsModuleContext.h"

CompressorTab::CompressorTab (AudioPluginAudioProcessor& processor)
    : ModuleTab (DynamicsModuleContext::make (processor))
{
}
