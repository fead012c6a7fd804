#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A link switch drawn from one of two pictures (light, dark) whose strokes are recoloured in
// place to show the state. The owner sets darkMode with its theme. Message thread only.
class FigmaDistortionAutoGainButtonLAF : public juce::LookAndFeel_V4
{
public:
    FigmaDistortionAutoGainButtonLAF();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    bool darkMode = true;
    std::unique_ptr<juce::Drawable> lightPicture, darkPicture;
};
