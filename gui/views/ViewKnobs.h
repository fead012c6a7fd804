#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The knob settings every section view shares.
namespace ViewKnobs
{
// Rotary, dragged either way over 500 pixels for the whole range, no text box; with look when
// given one.
void makeRotary (juce::Slider& knob, juce::LookAndFeel* look = nullptr);
} // namespace ViewKnobs
