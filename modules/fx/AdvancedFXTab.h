#pragma once

#include "gui/views/fx/AdvancedTab_5.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The FX module's advanced view: the main editor's FX advanced view on the module's context;
// its harmony swap lives in the module's section, its Reset asks and resets every module
// parameter like the simple view's.
class AdvancedFXTab : public ModuleTab<AdvancedTab_5>
{
public:
    explicit AdvancedFXTab (AudioPluginAudioProcessor& processor);
};
