#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scaling panel's "X": an outline and its text, brightening under the mouse. The same in
// both themes. Message thread only.
class ScalingPanelLAF : public juce::LookAndFeel_V4
{
public:
    ScalingPanelLAF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    juce::Font font;
};
