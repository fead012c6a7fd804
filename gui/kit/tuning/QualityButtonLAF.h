#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's Quality switch: a two-segment pill, "LIVE" (off) and "MIX" (on), the
// chosen segment under a thumb. Message thread only.
class QualityButtonLAF : public juce::LookAndFeel_V4
{
public:
    QualityButtonLAF();

    void setDarkMode (bool dark);
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    bool darkMode = true;
    juce::Colour trackColour { 0xFFB0BBCA }, thumbColour { 0xFFF7F9FC }, selectedTextColour { 0xFF3AA3FF },
        segmentLabelColour { 0xFF707C8E }, outlineColour { 0xFFA0ADC0 }, disabledTextColour { 0xFFBBC5D4 };
    juce::Font font;
};
