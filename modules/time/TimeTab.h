#pragma once

#include "gui/views/time/SimpleTab_4.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The Time module's simple view: the main editor's time simple view on the module's context
// (main ids, every module parameter for Reset, meters down to -72 dB).
class TimeTab : public ModuleTab<SimpleTab_4>
{
public:
    explicit TimeTab (AudioPluginAudioProcessor& processor);
};
