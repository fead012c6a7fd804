#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One half of the TUNER pill: the text half, or with powerSide the tuner's power half.
class TunerButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void setDarkMode (bool dark);

    bool powerSide = false;
    juce::Colour c0 { 0xFFEFF4FB }, c1 { 0xFFE0E8F2 }, c2 { 0xFF505B6B }, c3 { 0xFFFFFFFF }, c4 { 0xFFB6C2D1 },
        c5 { 0xFFAAB7C8 }, c6 { 0xFFBBC5D4 };
    bool darkMode = false;
};
