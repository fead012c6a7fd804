#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The SETTINGS button: its text and an eight-tooth gear at its right end, dimmed while idle
// and disabled. Message thread only.
class CogWheelLAF : public juce::LookAndFeel_V4
{
public:
    CogWheelLAF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    // The text is drawn with the gear, in its state colour.
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // The gear (eight rounded teeth and a round hole) inscribed in a square.
    static juce::Path gearPath (juce::Rectangle<float> square);
    // The icon and text colour for a button state.
    juce::Colour stateColour (bool enabled, bool overOrDown) const;

    juce::Colour iconColour { 0xFF929AA5 };
    juce::Font labelFont;
};
