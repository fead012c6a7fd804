#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The EQ band-shape toggle with a shelf symbol; forkOnLeft mirrors the symbol. Message thread only.
class ShelfButtonLAF : public juce::LookAndFeel_V4
{
public:
    ShelfButtonLAF() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    juce::Colour colour { 0xFF885F67 };
    bool forkOnLeft = true;
};
