#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's power symbol, stroked in one colour into (x, y, w, h): an arc open at the top and a
// short bar through the gap. Used by the TUNER pill and the tuning panel's bypass.
void drawPowerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
