#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Confirmation dialogs ("Confirm Reset"): a dark box with a light frame, Inter Bold text, and
// outlined buttons. Message thread only.
class AlertWindowLAF : public juce::LookAndFeel_V4
{
public:
    AlertWindowLAF();

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override { return titleFont; }
    juce::Font getAlertWindowMessageFont() override { return messageFont; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // Both on the embedded Inter Bold face, which is already bold: a hovered button changes
    // only its colour (a style change would drop the embedded face).
    juce::Font messageFont, titleFont;
};
