#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's Bypass toggle: a power symbol, blue while on and enabled. Fixed colours.
// Message thread only.
class BypassButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    // The power symbol (an open ring and a bar through its gap) fitted into area.
    static void drawPowerSymbol (juce::Graphics&, juce::Rectangle<float> area, juce::Colour);

    juce::Colour onColour { 0xFF3AA3FF };
    juce::Colour offColour { 0xFFBBC5D4 };
};
