#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The body of the small knobs with text (discs and pointer, 192.73-pixel design square), shared by
// the small read-out knob and the harmony interval knob.
namespace SmallKnobBody
{
struct Palette
{
    juce::Colour outerTop, outerBottom, innerTop, innerBottom, pointer;
};

// The white knob in the light theme with lightKnob set; otherwise the dark knob, whose pointer
// is lighter in the light theme.
Palette paletteFor (bool lightKnob, bool dark);

// The outer disc sits 3 units in from the design disc and is 6 units smaller: pixels for the read-out
// knob, design units for the interval knob.
enum class Offsets
{
    pixels,
    designUnits
};

void draw (juce::Graphics&, juce::Rectangle<float> area, float angle, const Palette&, Offsets,
           juce::ColourGradient& scratch);
} // namespace SmallKnobBody
