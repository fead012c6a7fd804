#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Body and arrow of the kit's combo boxes.
namespace ComboBoxDrawing
{
// Three x positions of the arrow: its two upper corners and its tip.
struct ArrowXs
{
    float left, right, tip;
};

void drawBody (juce::Graphics& g, int width, int height, juce::Colour background);

// A downward triangle between the button's vertical middle and two thirds of its height, in
// colour, faded to alpha 0.2 while the box (or a parent) is disabled.
void drawArrow (juce::Graphics& g, ArrowXs xs, int buttonY, int buttonH, juce::Colour colour,
                const juce::ComboBox& box);
} // namespace ComboBoxDrawing
