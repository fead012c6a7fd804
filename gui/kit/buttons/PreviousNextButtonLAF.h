#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's "<" and ">" buttons: bold text that brightens under the mouse, with no body
// of their own (they lie over the preset combo box). Message thread only.
class PreviousNextButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static constexpr juce::uint32 restColour = 0xFF8F9BAC, activeColour = 0xFFB4BCC7;
};
