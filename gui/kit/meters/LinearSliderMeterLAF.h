#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the master gain sliders: draws only the thumb, a picture over its shadow.
class LinearSliderMeterLAF : public juce::LookAndFeel_V4
{
public:
    LinearSliderMeterLAF();
    ~LinearSliderMeterLAF() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    bool darkMode = true;
    juce::Image darkThumb, lightThumb, lightShadow, darkShadow;
};
