#pragma once

#include "gui/views/fx/SimpleTab_5.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The FX module's simple view: the main editor's FX simple view on the module's context
// (main ids, every module parameter for Reset).
class FXTab : public ModuleTab<SimpleTab_5>
{
public:
    explicit FXTab (AudioPluginAudioProcessor& processor);
};
