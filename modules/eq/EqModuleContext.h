#pragma once

#include "gui/views/SectionViewContexts.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

#include <memory>

// The EQ module's view context: the main ids, the readout and analyser feed of the module's
// one EQ, and every module parameter for Reset.
namespace EqModuleContext
{
std::unique_ptr<EqViewContext> make (AudioPluginAudioProcessor& processor);
}
