#pragma once

#include <juce_core/juce_core.h>

// Renders every section view of the main editor's tabs, both themes, with a voice-like tone
// through the processor, to <folder>/view-<name>-<theme>.png. False if a file was not written.
bool renderSectionViews (const juce::File& folder);
