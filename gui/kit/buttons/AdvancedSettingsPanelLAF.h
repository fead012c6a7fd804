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

    // The switch's track in the toggle's own coordinates, placed from the toggle's bounds in its
    // parent: 39 px left of and 12 px above its position, as in the settings tab; where that
    // leaves the toggle (the module footer), 2 px from its left edge and centred in its height.
    // Then its thumb's place.
    static juce::Rectangle<float> trackArea (juce::Rectangle<int> boundsInParent);
    static juce::Rectangle<float> thumbArea (juce::Rectangle<int> boundsInParent, bool on);

    juce::Font font;
};
