/*
 * Draws a toggle button as the shared tint, a line that forks into two branches, and the shared
 * outline on top.
 */
#include "gui/kit/eq/ShelfButtonLAF.h"

#include "gui/kit/eq/BandShapeDrawing.h"

void ShelfButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) juce::jmax (0, button.getWidth() - 2), h = (float) juce::jmax (0, button.getHeight() - 2);
    const auto m = 0.5f * w + 1.0f, c = 0.5f * h + 1.0f;
    // For w = 40 and h = 20, a = 4 and r = 6: with the fork on the left, the stem runs from x = 37
    // to 25 at y = 11, and the branches level out at y = 5 and 17.
    const auto a = 0.1f * w, r = 0.3f * h;
    const auto on = button.getToggleState();

    BandShapeDrawing::fillBackground (g, button, colour);

    juce::Path symbol;
    if (forkOnLeft)
    {
        symbol.startNewSubPath (w + 1.0f - a, c);
        symbol.lineTo (m + a, c);
        symbol.lineTo (m - a, c - r);
        symbol.lineTo (a + 1.0f, c - r);
        symbol.startNewSubPath (m + a, c);
        symbol.lineTo (m - a, c + r);
        symbol.lineTo (a + 1.0f, c + r);
    }
    else
    {
        symbol.startNewSubPath (a + 1.0f, c);
        symbol.lineTo (m - a, c);
        symbol.lineTo (m + a, c - r);
        symbol.lineTo (w + 1.0f - a, c - r);
        symbol.startNewSubPath (m - a, c);
        symbol.lineTo (m + a, c + r);
        symbol.lineTo (w + 1.0f - a, c + r);
    }
    g.setColour (on ? colour : colour.withAlpha ((juce::uint8) 0x80));
    g.strokePath (symbol, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // drawOutline needs a gradient to write to; the result is not kept.
    juce::ColourGradient outline;
    BandShapeDrawing::drawOutline (g, button, outline);
}
