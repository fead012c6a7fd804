/*
 * Draws a toggle button in three layers: the shared tint, a bell curve scaled to the button, then
 * the shared outline.
 */
#include "gui/kit/eq/PeakButtonLAF.h"

#include "gui/kit/eq/BandShapeDrawing.h"

void PeakButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) juce::jmax (0, button.getWidth() - 2), h = (float) juce::jmax (0, button.getHeight() - 2);
    const auto m = 0.5f * w + 1.0f, c = 0.5f * h + 1.0f;

    BandShapeDrawing::fillBackground (g, button, colour);

    // The curve is mirrored about m. For h = 20 the feet lie at y = 15.8, the shoulders at 7.4 and
    // the crest at 5.
    juce::Path bell;
    bell.startNewSubPath (0.08f * w + 1.0f, c + 0.24f * h);
    bell.quadraticTo (m - 0.2f * w, c + 0.08f * h, m - 0.16f * w, 0.32f * h + 1.0f);
    bell.cubicTo (m - 0.08f * w, 0.16f * h + 1.0f, m + 0.08f * w, 0.16f * h + 1.0f, m + 0.16f * w, 0.32f * h + 1.0f);
    bell.quadraticTo (m + 0.2f * w, c + 0.08f * h, w + 1.0f - 0.08f * w, c + 0.24f * h);
    g.setColour (button.getToggleState() ? colour : colour.withAlpha ((juce::uint8) 0x66));
    g.strokePath (bell, juce::PathStrokeType (1.5f));

    BandShapeDrawing::drawOutline (g, button, outlineGradient);
}
