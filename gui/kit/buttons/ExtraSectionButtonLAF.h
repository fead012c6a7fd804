#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shared look of the extra section's add and remove buttons: a shadow under an outer and an
// inner disc, with a sign the subclass draws. Its owner writes the flag and colours c1 to c5.
class ExtraSectionButtonLAF : public juce::LookAndFeel_V4
{
public:
    ExtraSectionButtonLAF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    // The sign is the label: the button's text is not drawn.
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    bool darkMode = true;
    juce::Image lightShadow, darkShadow;
    juce::Colour c0 { 0xFFFFFFFF }, c1 { 0xFFF2F8FF }, c2 { 0xFF949EAC }, c3 { 0xFF555D6A }, c4 { 0xFFE5EBF4 },
        c5 { 0xFFCED6E0 };

protected:
    virtual bool drawsVerticalBar() const = 0;
};

class AddTabButtonLAF : public ExtraSectionButtonLAF
{
    bool drawsVerticalBar() const override { return true; }
};

class RemoveTabButtonLAF : public ExtraSectionButtonLAF
{
    bool drawsVerticalBar() const override { return false; }
};
