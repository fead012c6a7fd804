#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The knob settings both distortion views share.
namespace DistortionKnobs
{
// Rotary, dragged either way over 500 pixels for the whole range, no text box, with its look
// and tooltip.
void setUp (juce::Slider& knob, juce::LookAndFeel& look, const juce::String& tooltip);
} // namespace DistortionKnobs
