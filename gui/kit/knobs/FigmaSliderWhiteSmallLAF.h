#pragma once

#include "gui/kit/knobs/TickScales.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small rotary knob on a 192.73-pixel design square: while held it shows its value mapped onto
// a display range with a unit, otherwise its name. The owner writes darkMode. Message thread only.
class FigmaSliderWhiteSmallLAF : public juce::LookAndFeel_V4
{
public:
    FigmaSliderWhiteSmallLAF (bool whiteInLightTheme, juce::String valueSuffix, float displayMinimum,
                              float displayMaximum);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

    bool darkMode = false;
    const bool whiteInLightTheme;
    juce::Image lightShadow, darkShadow;
    TickScales ticks;
    const juce::String valueSuffix;
    juce::Font font;
    const float displayMinimum, displayMaximum;
    float tickInset = 22.0f;

private:
    juce::ColourGradient gradient;
};
