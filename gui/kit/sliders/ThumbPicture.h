#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a thumb drawing so that its body (the pill, in the drawing's own coordinates) is fitted and
// centred in area; the soft shadows around the body spill out of the area as drawn.
void drawThumbPicture (juce::Graphics&, const juce::Drawable&, juce::Rectangle<float> body,
                       juce::Rectangle<float> area);
