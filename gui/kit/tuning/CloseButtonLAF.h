#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's close button: an outlined square with an "X". Fixed colours. Message
// thread only.
class CloseButtonLAF : public juce::LookAndFeel_V4
{
public:
    CloseButtonLAF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                               bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

    juce::Colour colour { 0xFFB0BBCA };
    juce::Font font;
};
