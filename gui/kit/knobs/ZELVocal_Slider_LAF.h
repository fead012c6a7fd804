#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A general knob and vertical slider look with a level track; the owner writes the colours and
// levelDb and repaints. Message thread only.
class ZELVocal_Slider_LAF : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Colour accentColour { 0xFF885F67 }, knobColour { 0xFFDADADA }, pointerColour { 0xFF885F67 },
        disabledColour { 0xFF808080 };
    float levelDb = -60.0f;
    float levelFloorDb = 60.0f; // the depth of the level scale below 0 dB
};
