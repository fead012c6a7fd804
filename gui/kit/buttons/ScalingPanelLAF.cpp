/*
 * Draws a button's text in the settings colours, and for the button labelled "X" an outline behind
 * it, both brightening on hover.
 */
#include "gui/kit/buttons/ScalingPanelLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/buttons/SettingsPalette.h"

ScalingPanelLAF::ScalingPanelLAF()
    : font (getBaiJamjureeBoldFont().withHeight (11.0f))
{
}

void ScalingPanelLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool)
{
    // The text decides: a button with another label gets no outline, so relabelling the X would
    // remove it.
    if (button.getButtonText() != "X")
        return;
    g.setColour (highlighted ? SettingsPalette::brightText : SettingsPalette::outline);
    // The 1 px inset keeps the stroke inside the button's bounds.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) button.getWidth() - 2.0f, (float) button.getHeight() - 2.0f, 8.0f,
                            1.0f);
}

void ScalingPanelLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    g.setColour (highlighted ? SettingsPalette::brightText : SettingsPalette::outline);
    g.setFont (font);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
