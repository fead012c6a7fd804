#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Popup menus of the editor. Its owner writes the flag and the four colours.
class PopupMenuLAF : public juce::LookAndFeel_V4
{
public:
    bool darkMode = true;
    juce::Colour background { 0xFF2A303C }, text { 0xFF8F9BAC }, highlight { 0xFF504B43 },
        highlightedText { 0xFFBAA680 };
};
