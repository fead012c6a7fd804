/*
 * Strokes a power symbol, scaled to the button less a 3 px margin, in one of two colours that
 * setDarkMode stores for the theme.
 */
#include "gui/kit/buttons/PowerButtonLAF.h"

void PowerButtonLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    activeColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF4C596A);
    inactiveColour = juce::Colour (dark ? 0xFF5B6067 : 0x99BBC5D4);
}

void PowerButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = static_cast<float> (juce::jmax (button.getWidth() - 6, 0));
    const auto h = static_cast<float> (juce::jmax (button.getHeight() - 6, 0));
    // A 30 x 30 button gives w = h = 24 and a stroke of min (3, 3.43) = 3 px.
    const auto thickness = juce::jmin (0.125f * h, w / 7.0f);
    const auto d = juce::jmin (w, h);
    const auto left = (w - d) / 2.0f + 3.0f;
    const auto top = (h - d) / 2.0f + 3.0f;
    const auto cx = left + d / 2.0f;
    const auto cy = top + d / 2.0f;

    juce::Path icon;
    // JUCE measures arc angles clockwise from the top, so 30 to 330 degrees leaves a 60 degree gap
    // there for the bar.
    icon.addCentredArc (cx, cy, d / 2.0f, d / 2.0f, 0.0f, juce::MathConstants<float>::pi / 6.0f,
                        11.0f * juce::MathConstants<float>::pi / 6.0f, true);
    icon.startNewSubPath (cx, top - 1.0f);
    icon.lineTo (cx, cy);

    // Toggle on means bypassed, so the bright colour needs it off.
    const auto active = button.isEnabled() && ! button.getToggleState();
    g.setColour (active ? activeColour : inactiveColour);
    g.strokePath (icon, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
