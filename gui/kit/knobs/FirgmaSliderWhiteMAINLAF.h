#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The master MIX knob.
class FirgmaSliderWhiteMAINLAF : public juce::LookAndFeel_V4
{
public:
    void setDarkMode (bool dark);

    juce::Colour c1 { 0xFFF2F8FF }, c2 { 0xFF949EAC }, c3 { 0xFF555D6A }, c4 { 0xFFE5EBF4 }, c5 { 0xFFCED6E0 },
        c6 { 0xFF49525F };
    bool darkMode = false;
};
