#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The parts the two EQ band-shape toggles share: a tinted background when on and a 1-pixel
// outline lit from below when on, from above when off.
namespace BandShapeDrawing
{
void fillBackground (juce::Graphics&, const juce::Button&, juce::Colour colour);
void drawOutline (juce::Graphics&, const juce::Button&, juce::ColourGradient& gradient);
} // namespace BandShapeDrawing
