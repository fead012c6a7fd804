#pragma once

#include "gui/views/SectionViewContexts.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

#include <memory>

// The Distortion module's view context: the main ids, the readout of the module's
// distortion, and every module parameter for Reset.
namespace DistortionModuleContext
{
std::unique_ptr<DistortionViewContext> make (AudioPluginAudioProcessor& processor);
}
