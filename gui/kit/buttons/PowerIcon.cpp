/*
 * Strokes a power symbol centred in the given area and sized from its shorter side; an area
 * without width or height draws nothing.
 */
#include "gui/kit/buttons/PowerIcon.h"

void drawPowerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    // A 40 x 40 area gives s = 17.2 and a stroke of about 2.75 px; the 1.5 px floor applies below
    // s of about 9.4.
    const auto s = 0.43f * juce::jmin (area.getWidth(), area.getHeight());
    if (s <= 0.0f)
        return;

    juce::Path symbol;
    // Angles run clockwise from straight up, so the gap faces up.
    symbol.addCentredArc (cx, cy + 0.06f * s, s / 2.0f, s / 2.0f, 0.0f, juce::degreesToRadians (45.0f),
                          juce::degreesToRadians (315.0f), true);
    symbol.startNewSubPath (cx, cy - s / 2.0f);
    symbol.lineTo (cx, cy - 0.05f * s);

    g.setColour (colour);
    g.strokePath (symbol, juce::PathStrokeType (juce::jmax (0.16f * s, 1.5f), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
}
