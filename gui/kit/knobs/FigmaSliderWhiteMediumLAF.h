#pragma once

#include "gui/kit/knobs/TickScales.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The medium rotary knob of the section views, drawn on a 192.73-pixel design square. While held
// it shows its position as a percentage, otherwise its name. Message thread only.
class FigmaSliderWhiteMediumLAF : public juce::LookAndFeel_V4
{
public:
    FigmaSliderWhiteMediumLAF();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    void setDarkMode (bool dark);

    juce::Colour knobTopColour { 0xFFF2F8FF }, knobBottomColour { 0xFF949EAC }, pointerColour { 0xFF555D6A },
        capTopColour { 0xFFE5EBF4 }, capBottomColour { 0xFFCED6E0 }, textColour { 0xFF49525F };
    bool darkMode = false;
    juce::Image lightShadow, darkShadow, shadow;
    TickScales ticks;
    juce::Font font;

private:
    juce::ColourGradient gradient;
};
