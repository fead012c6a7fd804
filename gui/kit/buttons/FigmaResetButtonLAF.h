#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The small Reset button of every section view: a reset icon, its colour following enabling.
class FigmaResetButtonLAF : public juce::LookAndFeel_V4
{
public:
    FigmaResetButtonLAF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    void setDarkMode (bool dark);

    juce::Colour firstColour { 0xFFBBC5D4 }, secondColour { 0xFF4C596A };
    bool darkMode = true;
    std::unique_ptr<juce::Drawable> lightIcon, darkIcon;
};
