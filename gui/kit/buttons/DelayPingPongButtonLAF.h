#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The delay's Ping-Pong toggle: two overlapping rings when on, one ring when off, its name below.
// Message thread only.
class DelayPingPongButtonLAF : public juce::LookAndFeel_V4
{
public:
    DelayPingPongButtonLAF();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void setDarkMode (bool dark);

    bool darkMode = true;
    juce::Font font;
    juce::Colour mainColour { 0xFF4C596A };
};
