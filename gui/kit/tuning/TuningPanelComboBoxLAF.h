#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tuning panel's choice boxes (KEY, SCALE, VOICE RANGE) and their drop-down lists. The
// closed box shows a choice's short name where shortNames holds one; the list always shows full
// names. Fixed colours. Message thread only.
class TuningPanelComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    TuningPanelComboBoxLAF();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    // The text the closed box shows for a choice.
    juce::String closedText (const juce::String& choice) const;

    juce::StringPairArray shortNames { true }; // keys compared without case
    juce::Colour boxColour { 0xFF2A303C };
    juce::Colour textColour { 0xFF8F9BAC };
    juce::Font font;
};
