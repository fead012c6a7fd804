#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's horizontal bars (REFERENCE, TOLERANCE, CENTS): a rounded track filled
// up to the value, the value text changing colour where the fill ends. Message thread only.
class HorizontalTunerSliderLAF : public juce::LookAndFeel_V4
{
public:
    HorizontalTunerSliderLAF();

    void setDarkMode (bool dark);
    void setSuffix (const juce::String& text);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // The read-out: the value and the suffix.
    juce::String valueText (juce::Slider&) const;

    bool darkMode = false;
    juce::Colour trackColour { 0xFFB0BBCA }, outlineColour { 0xFFA0ADC0 }, fillColour { 0xFF3AA3FF },
        textColour { 0xFF555D6A }, textOnFillColour { 0xFFFFFFFF }, disabledColour { 0xFFBBC5D4 };
    juce::Font font;
    juce::String suffix;
};
