#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Draws a slider as a text field: its name, a framed value box over a soft backdrop and an
// up/down arrow sign. Shared by the boxed field looks. Message thread only.
struct BoxedFieldPainter
{
    struct Layout
    {
        juce::Rectangle<float> box, name;
    };

    // The box and name areas inside (x, y, w, h): the box maxBoxWidth wide at the right when the
    // value sits beside the name, else up to 24 high above it.
    static Layout layout (float x, float y, float w, float h, bool valueBesideName, float maxBoxWidth);

    // Hot while the mouse is over the slider or drags it.
    static bool isHot (const juce::Slider&);

    static void paint (juce::Graphics&, const Layout&, const juce::Slider&, bool valueBesideName,
                       const juce::Image& backdrop, const juce::Drawable* arrows, juce::Colour textColour,
                       const juce::Font&, const juce::String& valueText);
};
