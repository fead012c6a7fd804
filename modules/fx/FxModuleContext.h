#pragma once

#include "gui/views/SectionViewContexts.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

#include <memory>

// The FX module's view context: the main ids, the readout of the module's FX section, its
// harmony level swap, the module's input channels and every module parameter for Reset.
namespace FxModuleContext
{
std::unique_ptr<FxViewContext> make (AudioPluginAudioProcessor& processor);
}
