#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's time knobs (SPEED, TRANSITION): arc, shaded body and pointer over a soft
// shadow; the caption, or the value in milliseconds while a button is held on the knob.
// Message thread only.
class RotaryTunerSliderLAF : public juce::LookAndFeel_V4
{
public:
    RotaryTunerSliderLAF();

    void setDarkMode (bool dark);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Image knobShadow, knobShadowLight, knobShadowDark;
    juce::Colour bodyTopColour { 0xFFF2F8FF }, bodyBottomColour { 0xFF949EAC }, pointerColour { 0xFF555D6A },
        faceTopColour { 0xFFE5EBF4 }, faceBottomColour { 0xFFCED6E0 }, valueArcColour { 0xFF3AA3FF },
        trackArcColour { 0xFFB0BBCA }, disabledColour { 0xFFBBC5D4 }, captionColour { 0xFF49525F };
    juce::Font font;
    bool darkMode = true;

protected:
    // The text shown while a mouse button is held on the knob.
    virtual juce::String valueText (const juce::Slider&) const;
};
