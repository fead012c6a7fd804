#pragma once

#include "gui/views/eq/SimpleTab_2.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/ModuleTab.h"

// The EQ module's simple view: the main editor's EQ simple view (style carousel, response curve,
// MASTER, low cut) on the module's context. While it is shown the module's handler lets the
// master amount rewrite the four band gains from the style.
class EQTab : public ModuleTab<SimpleTab_2>
{
public:
    explicit EQTab (AudioPluginAudioProcessor& processor);
};
