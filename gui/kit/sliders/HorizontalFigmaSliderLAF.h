#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The horizontal slider with a pill-shaped thumb. The owner writes darkMode and both colours for
// its theme. Message thread only.
class HorizontalFigmaSliderLAF : public juce::LookAndFeel_V4
{
public:
    HorizontalFigmaSliderLAF();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    bool darkMode = false;
    std::unique_ptr<juce::Drawable> lightThumb, darkThumb;
    juce::Image lightThumbShadow, darkThumbShadow;
    juce::Colour trackColour { 0xFFBFC8D4 }, valueColour { 0xFF555D6A };
    juce::Font font; // built, never drawn
};
