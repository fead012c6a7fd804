#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A harmony voice switch: the voice's numbered singer picture above a small sliding switch
// (on = the voice is bypassed, thumb left). Message thread only.
class HarmonizerBypassButtonLAF : public juce::LookAndFeel_V4
{
public:
    explicit HarmonizerBypassButtonLAF (int voiceNumber);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void setDarkMode (bool dark);

    const int voiceNumber;
    bool darkMode = false;
    juce::Colour iconColour { 0xFF555D6A };
    std::unique_ptr<juce::Drawable> voice1Icon, voice2Icon;
    std::unique_ptr<juce::Drawable> lightBypassedTrack, lightActiveTrack, lightThumb;
    juce::Image lightShadow;
    std::unique_ptr<juce::Drawable> darkBypassedTrack, darkActiveTrack, darkThumb;
    juce::Image darkShadow;
};
