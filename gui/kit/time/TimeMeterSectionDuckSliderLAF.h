#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The duck amount of the time meter sections as one line, "DUCK: 12dB", with an arrow sign at
// its right. The owner writes textColour. Message thread only.
class TimeMeterSectionDuckSliderLAF : public juce::LookAndFeel_V4
{
public:
    TimeMeterSectionDuckSliderLAF();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

    std::unique_ptr<juce::Drawable> arrows;
    juce::Colour backgroundColour { 0x00000000 }, textColour { 0xFF885F67 }, outlineColour { 0x00000000 },
        accentColour { 0x00000000 };
    juce::Font font;
};
