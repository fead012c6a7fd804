#pragma once

#include "gui/kit/tuning/HorizontalTunerSliderLAF.h"

// The tuning panel's vertical bars (TRANSPOSE, FORMANT SHIFT): a 25-pixel column filled from
// the bottom, the value in a band below it. Message thread only.
class VerticalTunerSliderLAF : public HorizontalTunerSliderLAF
{
public:
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    float valueBandHeight = 20.0f;
};
