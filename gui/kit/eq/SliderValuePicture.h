#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Moves area's top edge to the height of the slider's value (the range's minimum at
// area.bottom - bottom, its maximum at area.y + top) and draws the picture fitted there.
// Used for thumb shadows under vertical sliders. Message thread.
void drawAtSliderValue (juce::Graphics&, juce::Rectangle<int>& area, const juce::Image& picture,
                        const juce::Slider& slider, float top, float bottom);
