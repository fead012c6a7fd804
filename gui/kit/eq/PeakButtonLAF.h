#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The EQ band-shape toggle with a peak (bell) symbol. Message thread only.
class PeakButtonLAF : public juce::LookAndFeel_V4
{
public:
    PeakButtonLAF() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    juce::Colour colour { 0xFF885F67 };
    juce::ColourGradient outlineGradient;
};
