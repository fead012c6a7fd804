#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Master bypass toggle: a backdrop picture under an off or on icon.
class FigmaMasterBypassButtonLAF : public juce::LookAndFeel_V4
{
public:
    void setDarkMode (bool dark) { darkMode = dark; }

    bool darkMode = true;
};
