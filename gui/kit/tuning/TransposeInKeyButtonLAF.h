#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's IN KEY switch: a small rounded box reading "In Key", lit while on.
// Message thread only.
class TransposeInKeyButtonLAF : public juce::LookAndFeel_V4
{
public:
    TransposeInKeyButtonLAF();

    void setDarkMode (bool dark);
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    bool darkMode = true;
    juce::Colour offFillColour { 0xFFB0BBCA }, offTextColour { 0xFF707C8E }, offOutlineColour { 0xFFA0ADC0 },
        disabledTextColour { 0xFFBBC5D4 }, onTextColour { 0xFF3AA3FF }, onFillColour { 0xFFF7F9FC },
        onOutlineColour { 0xFF78B4EB };
    juce::Font font;
};
