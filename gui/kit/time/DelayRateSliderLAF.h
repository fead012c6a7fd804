#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// DelayRateSliderLAF: A value field showing the delay's tempo-synced rate (1/4d, 1/8t ...), drawn on a rotary slider as
// a name, a framed value box and an arrow sign. The owner writes darkMode and textColour (and may recolour the arrows)
// from its own theme switch. Message thread only.
class DelayRateSliderLAF : public juce::LookAndFeel_V4
{
public:
    explicit DelayRateSliderLAF (bool valueBesideName);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

    static constexpr float pointHeight = 10.0f, boxWidth = 50.0f;

    bool darkMode = true;
    const bool valueBesideName;
    std::unique_ptr<juce::Drawable> arrows;
    juce::Image lightBox, darkBox;
    juce::Colour backgroundColour { 0x00000000 }, textColour { 0xFF885F67 }, outlineColour { 0x00000000 },
        accentColour { 0x00000000 };
    juce::Font font;
};
