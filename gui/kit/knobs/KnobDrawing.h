#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing steps the rotary knob looks share.
namespace KnobDrawing
{
// Fills the circle `disc` with a vertical gradient running from gradientArea's top (top colour) to
// its bottom (bottom colour); the gradient is built in `scratch`.
void fillDisc (juce::Graphics&, juce::Rectangle<float> disc, juce::Rectangle<float> gradientArea, juce::Colour top,
               juce::Colour bottom, juce::ColourGradient& scratch, float alpha = 1.0f);

// The pointer: a rounded rectangle at (-0.04 r, -0.85 r) of the given size, rotated by angle and
// moved to centre.
void fillPointer (juce::Graphics&, juce::Point<float> centre, float r, float width, float height, float corner,
                  float angle, juce::Colour, float alpha = 1.0f);

// The slider's current rotary angle.
float angleOf (float startAngle, float endAngle, float position);
} // namespace KnobDrawing
