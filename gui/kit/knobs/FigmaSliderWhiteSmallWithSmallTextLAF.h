#pragma once

#include "gui/kit/knobs/TickScales.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small rotary knob with a unit-bearing read-out in small text, on a 192.73-pixel design
// square. Message thread only.
class FigmaSliderWhiteSmallWithSmallTextLAF : public juce::LookAndFeel_V4
{
public:
    FigmaSliderWhiteSmallWithSmallTextLAF (bool lightKnob, juce::String suffix, float displayMinimum,
                                           float displayMaximum);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    void setDarkMode (bool dark);

    bool darkMode = false;
    const bool lightKnob;
    juce::Image shadow;
    TickScales ticks;
    const juce::String suffix;
    const float displayMinimum, displayMaximum;
    juce::Font font;

private:
    juce::ColourGradient gradient;
};
