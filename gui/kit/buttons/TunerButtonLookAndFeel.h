#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One half of the TUNER pill: the text half, or with powerSide the tuner's power half. The two
// buttons side by side draw one pill with an 8 px margin at its outer ends. Message thread only.
class TunerButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void setDarkMode (bool dark);
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    // The button property that picks the half, over powerSide, when a button has it.
    static const juce::Identifier powerSideProperty;
    // The power symbol's colour while the tuner runs (the power toggle, bound to the tuner's
    // bypass, is off).
    static constexpr juce::uint32 runningColour = 0xFF3AA3FF;

    bool powerSide = false;
    juce::Colour c0 { 0xFFEFF4FB }, c1 { 0xFFE0E8F2 }, c2 { 0xFF505B6B }, c3 { 0xFFFFFFFF }, c4 { 0xFFB6C2D1 },
        c5 { 0xFFAAB7C8 }, c6 { 0xFFBBC5D4 };
    bool darkMode = false;
};
