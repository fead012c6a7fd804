#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The simple/advanced switch of a section tab. Its owner writes the flag and text colour.
class FigmaSimpleAdvancedButtonLAF : public juce::LookAndFeel_V4
{
public:
    bool darkMode = true;
    juce::Colour textColour { 0xFF555D6A };
};
