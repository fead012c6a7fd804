#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The compressor's three-position time-constant switch drawn as a segmented control: "Fast",
// "Slow" and "Auto" for the values 0, 1 and 2. Message thread only.
class FigmaTimeConstantSliderLAF : public juce::LookAndFeel_V4
{
public:
    FigmaTimeConstantSliderLAF();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void setDarkMode (bool dark);

    // The three label boxes inside a slider of the given size.
    static std::array<juce::Rectangle<int>, 3> segments (int width, int height);

    bool darkMode = true;
    juce::Colour trackColour { 0xFFBFC8D4 }, selectionColour { 0xFFE5EBF4 }, selectedTextColour { 0xFF555D6A },
        labelColour { 0xFF949EAC };
    juce::Font labelFont;
    juce::Image selectionShadow;
};
