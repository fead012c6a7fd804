#pragma once

#include <juce_core/juce_core.h>

// Renders every module plug-in's editor in both views and both themes, with a tone through
// the processor, to <folder>/module-<name>-<simple|advanced>-<theme>.png, and its settings and
// size popups over the simple view (module-<name>-simple-<popup>-dark.png). The modules keep
// their presets under presetRoot. False if a file was not written.
bool renderModuleEditors (const juce::File& folder, const juce::File& presetRoot);
