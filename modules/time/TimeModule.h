#pragma once

#include "modules/frame/ModuleProduct.h"

class AudioPluginAudioProcessor;

// "ZEL Cantora Time Module": the main plug-in's time section (reverb, then the tempo-synced
// delay) under its main ids.
namespace TimeModule
{
const ModuleProduct& product();

// Sets room size, damping, diffusion and decay to the reverb type's values, one host
// gesture each, as the main plug-in's time views do. Message thread.
void applyReverbTypeDefaults (AudioPluginAudioProcessor& processor, int reverbType);
} // namespace TimeModule
