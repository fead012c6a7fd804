#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// SliderWithScrollingTextLAF: A value field showing whole decibels (the dynamics view's Range controls), drawn on a
// rotary slider as a name, a framed value box and an arrow sign. The owner writes darkMode and textColour (and may
// recolour the arrows) from its own theme switch. Message thread only.
class SliderWithScrollingTextLAF : public juce::LookAndFeel_V4
{
public:
    explicit SliderWithScrollingTextLAF (bool valueBesideName);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

    static constexpr float pointHeight = 9.0f, boxWidth = 53.0f;

    bool darkMode = true;
    const bool valueBesideName;
    std::unique_ptr<juce::Drawable> arrows;
    juce::Image lightBox, darkBox;
    juce::Colour backgroundColour { 0x00000000 }, textColour { 0xFF4C596A }, outlineColour { 0x00000000 },
        accentColour { 0x00000000 };
    juce::Font font;
};
