#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings tab's look: its toggles as a small switch with their text, and its "X" as text
// only. The same in both themes. Message thread only.
class AdvancedSettingsPanelLAF : public juce::LookAndFeel_V4
{
public:
    AdvancedSettingsPanelLAF();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    // The "X" has no body.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // The switch's track for a toggle at (bx, by) in its parent, and its thumb's place.
    static juce::Rectangle<float> trackArea (juce::Point<int> positionInParent);
    static juce::Rectangle<float> thumbArea (juce::Point<int> positionInParent, bool on);

    juce::Font font;
};
