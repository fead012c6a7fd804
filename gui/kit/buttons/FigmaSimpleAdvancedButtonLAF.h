#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The simple/advanced switch of a section tab: the label "ADV", a track and a thumb with a soft
// shadow; the thumb stands left while on (simple view), right while off. Its owner writes the
// flag and the text colour. Message thread only.
class FigmaSimpleAdvancedButtonLAF : public juce::LookAndFeel_V4
{
public:
    FigmaSimpleAdvancedButtonLAF();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    // Where the thumb and its shadow go for a switch of width w and height h.
    static juce::Rectangle<float> thumbArea (bool on);
    static juce::Rectangle<float> shadowArea (bool on, int w, int h);

    bool darkMode = true;
    std::unique_ptr<juce::Drawable> trackLightOn, trackLightOff, trackDarkOn, trackDarkOff, thumbLight, thumbDark;
    juce::Colour textColour { 0xFF555D6A };
    juce::Image shadowLight, shadowDark;
    juce::Font labelFont;
};
