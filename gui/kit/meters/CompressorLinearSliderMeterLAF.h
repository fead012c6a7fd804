#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The compressor gain meter's threshold slider: two pictures that follow the thumb.
class CompressorLinearSliderMeterLAF : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    bool darkMode = true;
    juce::Image lightFirst, darkFirst, lightSecond, darkSecond;
};
