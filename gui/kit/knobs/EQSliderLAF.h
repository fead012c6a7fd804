#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical slider drawn as a thin track with a value line, or in meter mode a level line,
// and a pill-shaped thumb over its shadow. Message thread only.
class EQSliderLAF : public juce::LookAndFeel_V4
{
public:
    explicit EQSliderLAF (bool meterMode);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void setDarkMode (bool dark);

    bool darkMode = false;
    juce::Image darkThumb, lightShadow, darkShadow;
    std::unique_ptr<juce::Drawable> lightThumb;
    juce::Colour trackColour { 0xFFBBC5D4 }, valueColour { 0xFF4C596A };
    float meterLevelDb = -60.0f;
    // Meter mode: the level at which the line is empty (a plug-in's meter floor).
    float levelFloorDb = -60.0f;
    const bool meterMode;
};
