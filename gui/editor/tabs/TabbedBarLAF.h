#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tab bar's own look: nothing behind the front tab.
class TabbedBarLAF : public juce::LookAndFeel_V4
{
public:
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics& g, int w, int h) override
    {
        g.setColour (juce::Colours::transparentBlack);
        g.fillRect (0, 0, w, h);
    }
};
