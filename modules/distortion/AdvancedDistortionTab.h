#pragma once

#include "gui/views/distortion/AdvancedTab_3.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The Distortion module's advanced view: the main editor's distortion advanced view on the
// module's context (main ids, every module parameter for Reset).
class AdvancedDistortionTab : public ModuleTab<AdvancedTab_3>
{
public:
    explicit AdvancedDistortionTab (AudioPluginAudioProcessor& processor);
};
