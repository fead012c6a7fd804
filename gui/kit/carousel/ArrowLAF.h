#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A carousel arrow: a chevron above the dots strip, pressed down by one pixel.
class ArrowLAF : public juce::LookAndFeel_V4
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    bool pointsLeft = false;
};
