/*
 * Paints the tint and the outline of a toggle button from its toggle state, both on the button's
 * bounds inset by one pixel.
 */
#include "gui/kit/eq/BandShapeDrawing.h"

namespace BandShapeDrawing
{
namespace
{
juce::Rectangle<float> inner (const juce::Button& b)
{
    return { 1.0f, 1.0f, (float) juce::jmax (0, b.getWidth() - 2), (float) juce::jmax (0, b.getHeight() - 2) };
}
} // namespace

void fillBackground (juce::Graphics& g, const juce::Button& button, juce::Colour colour)
{
    // Alpha 0x1A is about 10 percent; when off, alpha 0 makes the fill invisible.
    g.setColour (colour.withAlpha ((juce::uint8) (button.getToggleState() ? 0x1A : 0x00)));
    g.fillRoundedRectangle (inner (button), 3.0f);
}

void drawOutline (juce::Graphics& g, const juce::Button& button, juce::ColourGradient& gradient)
{
    const auto r = inner (button);
    const juce::Colour white (0xFFFFFFFF), grey (0xFFA1A1A1);
    const auto on = button.getToggleState();
    // The caller's gradient is overwritten here, so its earlier contents do not matter.
    gradient = juce::ColourGradient (on ? grey : white, r.getCentreX(), 1.0f, on ? white : grey, r.getCentreX(),
                                     r.getHeight() + 1.0f, false);
    g.setGradientFill (gradient);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
}
} // namespace BandShapeDrawing
