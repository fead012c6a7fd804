#pragma once

#include "gui/views/time/AdvancedTab_4.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The Time module's advanced view: the main editor's time advanced view on the module's
// context (main ids, every module parameter for Reset, meters down to -72 dB).
class AdvancedTimeTab : public ModuleTab<AdvancedTab_4>
{
public:
    explicit AdvancedTimeTab (AudioPluginAudioProcessor& processor);
};
