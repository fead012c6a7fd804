#pragma once

#include "gui/kit/knobs/TickScales.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The large rotary knob of the distortion and FX simple views, on a 192.73-pixel design square.
// While held it shows its position as a percentage, otherwise its name. Message thread only.
class FirgmaSliderWhiteLargeLAF : public juce::LookAndFeel_V4
{
public:
    FirgmaSliderWhiteLargeLAF();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    void setDarkMode (bool dark);

    juce::Image lightShadow, darkShadow, shadow;
    TickScales ticks;
    juce::Colour outerTopColour { 0xFFF2F8FF }, outerBottomColour { 0xFF949EAC }, pointerColour { 0xFF555D6A },
        innerTopColour { 0xFFE5EBF4 }, innerBottomColour { 0xFFCED6E0 }, textColour { 0xFF49525F };
    bool darkMode = true;
    juce::Font font;

private:
    juce::ColourGradient gradient;
};
