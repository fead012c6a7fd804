/*
 * Paints a text button in two passes, first the outline and then the label, both brighter while
 * hovered or pressed.
 */
#include "gui/kit/tuning/CloseButtonLAF.h"

#include "gui/kit/CustomTypefaces.h"

CloseButtonLAF::CloseButtonLAF()
    : font (getBaiJamjureeBoldFont().withHeight (13.0f).withExtraKerningFactor (0.08f))
{
}

void CloseButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool isHighlighted, bool isDown)
{
    g.setColour (isHighlighted || isDown ? colour.brighter (0.4f) : colour);
    // Insets of 2 on each side make a 20 wide button's outline 16 wide; a button under 4 clamps to
    // 0.
    g.drawRoundedRectangle (2.0f, 2.0f, static_cast<float> (juce::jmax (0, button.getWidth() - 4)),
                            static_cast<float> (juce::jmax (0, button.getHeight() - 4)), 3.0f, 1.0f);
}

void CloseButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown)
{
    g.setColour (isHighlighted || isDown ? colour.brighter (0.2f) : colour);
    // withHeight changes the size alone, so the font's extra kerning stays.
    g.setFont (font.withHeight (13.0f));
    g.drawText ("X", button.getLocalBounds(), juce::Justification::centred, true);
}
