#pragma once

#include "gui/views/SectionViewContexts.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

#include <memory>

// The Time module's view context: the main ids, the readout of the module's time section,
// every module parameter for Reset, meters that read empty at -72 dB, the reverb-type
// defaults written into the module's parameters and the module's output channels.
namespace TimeModuleContext
{
std::unique_ptr<TimeViewContext> make (AudioPluginAudioProcessor& processor);
}
