/*
 * Draws a chevron of two lines whose tip lies at the centre and whose tails lie 5 px to the side
 * it points away from; the lines cross slightly at the tip, so no notch shows there.
 */
#include "gui/kit/carousel/ArrowLAF.h"

void ArrowLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    auto area = button.getLocalBounds().toFloat().reduced (1.0f);
    area = area.withHeight (juce::jmax (0.0f, area.getHeight() - 26.0f));
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY() + (down ? 1.0f : 0.0f);
    const auto xs = pointsLeft ? cx + 5.0f : cx - 5.0f;
    g.setColour (juce::Colour (0xFF8F9BAC));
    g.drawLine (xs, cy - 5.0f, cx, cy + 0.5f, 2.0f);
    g.drawLine (xs, cy + 5.0f, cx, cy - 0.5f, 2.0f);
}
