#pragma once

#include "gui/views/SectionViewContexts.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

#include <memory>

// The Dynamics module's view context: the main compressor and de-esser ids, the readout of
// the module's two section objects, the module's parameter list for Reset, the host's block
// size and the processor's history choice.
namespace DynamicsModuleContext
{
std::unique_ptr<DynamicsViewContext> make (AudioPluginAudioProcessor& processor);
}
