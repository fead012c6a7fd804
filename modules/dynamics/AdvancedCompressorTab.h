#pragma once

#include "gui/views/dynamics/AdvancedTab_1.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The Dynamics module's advanced view: the main editor's dynamics advanced view on the
// module's context; its history choice is the processor's, kept with the host state and
// with presets.
class AdvancedCompressorTab : public ModuleTab<AdvancedTab_1>
{
public:
    explicit AdvancedCompressorTab (AudioPluginAudioProcessor& processor);
};
