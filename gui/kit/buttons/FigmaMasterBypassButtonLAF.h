#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Master bypass toggle: a round backdrop picture of the theme under an off or on power icon.
// Message thread only.
class FigmaMasterBypassButtonLAF : public juce::LookAndFeel_V4
{
public:
    FigmaMasterBypassButtonLAF();

    // Makes the theme's backdrop current and recolours both icons for it.
    void setDarkMode (bool dark);
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> offIcon, onIcon;
    juce::Image currentBackdrop, lightBackdrop, darkBackdrop;
    bool darkMode = true;
};
