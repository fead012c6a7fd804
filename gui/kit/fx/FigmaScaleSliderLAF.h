#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The harmony scale selector: "Major", "Minor" and "H. Minor" for the values 0, 1 and 2, the
// chosen one on a raised thumb. Message thread only.
class FigmaScaleSliderLAF : public juce::LookAndFeel_V4
{
public:
    FigmaScaleSliderLAF();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void setDarkMode (bool dark);

    bool darkMode = false;
    juce::Colour trackColour { 0xFFBFC8D4 }, thumbColour { 0xFFE5EBF4 }, selectedLabelColour { 0xFF555D6A },
        labelColour { 0xFF949EAC };
    juce::Font font;
    juce::Image thumbShadow;
};
