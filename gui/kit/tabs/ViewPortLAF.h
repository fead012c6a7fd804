#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Scroll bar of the section viewport: a layered thumb, no track. Its owner writes the flag
// and colours c1 to c5.
class ViewPortLAF : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;

    bool darkMode = true;
    juce::Colour c0 { 0xFFFFFFFF }, c1 { 0xFFF2F8FF }, c2 { 0xFF949EAC }, c3 { 0xFF555D6A }, c4 { 0xFFE5EBF4 },
        c5 { 0xFFCED6E0 };
};
