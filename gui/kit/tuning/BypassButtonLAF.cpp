/*
 * Strokes a power symbol whose measures are fractions of the shorter side, so it keeps its shape
 * at different sizes.
 */
#include "gui/kit/tuning/BypassButtonLAF.h"

void BypassButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // A disabled button shows offColour even when its toggle is on.
    const auto lit = button.isEnabled() && button.getToggleState();
    drawPowerSymbol (g, button.getLocalBounds().toFloat(), lit ? onColour : offColour);
}

void BypassButtonLAF::drawPowerSymbol (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto size = juce::jmin (area.getWidth(), area.getHeight());
    if (size <= 0.0f)
        return;
    const auto centre = area.getCentre();
    // At size 20 the line is 1.8 thick; below about 11 it stays at 1.
    const auto stroke = juce::jmax (1.0f, size * 0.09f);
    const auto radius = size * 0.32f;
    const auto gap = juce::MathConstants<float>::pi / 5.0f;

    juce::Path ring;
    // Angles run clockwise from the top, so starting at 36 degrees and ending at 324 leaves a 72
    // degree opening there for the bar.
    ring.addCentredArc (centre.x, centre.y + size * 0.03f, radius, radius, 0.0f, gap,
                        juce::MathConstants<float>::twoPi - gap, true);
    juce::Path bar;
    bar.startNewSubPath (centre.x, centre.y - size * 0.40f);
    bar.lineTo (centre.x, centre.y - size * 0.02f);

    g.setColour (colour);
    const juce::PathStrokeType strokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (ring, strokeType);
    g.strokePath (bar, strokeType);
}
