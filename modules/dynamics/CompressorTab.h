#pragma once

#include "gui/views/dynamics/SimpleTab_1.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The Dynamics module's simple view: the main editor's dynamics simple view on the module's
// context (main ids, no master bypass, every module parameter for Reset).
class CompressorTab : public ModuleTab<SimpleTab_1>
{
public:
    explicit CompressorTab (AudioPluginAudioProcessor& processor);
};
