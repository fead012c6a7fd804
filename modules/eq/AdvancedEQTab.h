#pragma once

#include "gui/views/eq/AdvancedTab_2.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The EQ module's advanced view: the main editor's EQ advanced view on the module's context
// (main ids, the module's one EQ, every module parameter for Reset).
class AdvancedEQTab : public ModuleTab<AdvancedTab_2>
{
public:
    explicit AdvancedEQTab (AudioPluginAudioProcessor& processor);
};
