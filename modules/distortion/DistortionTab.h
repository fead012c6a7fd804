#pragma once

#include "gui/views/distortion/SimpleTab_3.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The Distortion module's simple view: the main editor's distortion simple view (model carousel,
// one large DRIVE knob) on the module's context. The output follows the drive through the
// module section's link follower, so the view needs no output control.
class DistortionTab : public ModuleTab<SimpleTab_3>
{
public:
    explicit DistortionTab (AudioPluginAudioProcessor& processor);
};
