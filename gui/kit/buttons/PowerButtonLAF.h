#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The power-symbol bypass toggle of every section view: bright while the section runs, dim
// while it is bypassed or disabled.
class PowerButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void setDarkMode (bool dark);

    juce::Colour activeColour { 0xFF4C596A }, inactiveColour { 0xFFBBC5D4 };
    bool darkMode = true;
};
