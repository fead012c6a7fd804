#pragma once

#include "gui/kit/knobs/TickScales.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The harmony voice interval knob, labelled with the interval of its position. The owner writes
// darkMode. Message thread only.
class FigmaVoiceIntervalSliderLAF : public juce::LookAndFeel_V4
{
public:
    FigmaVoiceIntervalSliderLAF();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

    bool darkMode = false;
    juce::Image shadow;
    TickScales ticks;
    juce::Font font;

private:
    juce::ColourGradient gradient;
};
