/*
 * Paints a scroll bar thumb as three nested rounded rectangles, each filled from top to bottom
 * with its own colours.
 */
#include "gui/kit/tabs/ViewPortLAF.h"

void ViewPortLAF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                 bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    const auto thumb = vertical ? juce::Rectangle<float> ((float) x, (float) thumbStart, (float) width, (float) thumbSize)
                                : juce::Rectangle<float> ((float) thumbStart, (float) y, (float) thumbSize, (float) height);
    const auto cx = thumb.getCentreX();
    const auto top = thumb.getY();
    const auto bottom = thumb.getBottom();
    const auto layer = [&] (float inset, float radius, juce::ColourGradient fill)
    {
        g.setGradientFill (fill);
        // Each layer loses its inset on both sides and then 7 more, so the thumb keeps to the
        // left. A 14 wide thumb gives layers 7, 5 and 3 wide; a narrow one clamps to 0.
        const auto w = juce::jmax (0.0f, juce::jmax (0.0f, thumb.getWidth() - 2.0f * inset) - 7.0f);
        g.fillRoundedRectangle (thumb.getX() + inset, thumb.getY() + inset, w,
                                juce::jmax (0.0f, thumb.getHeight() - 2.0f * inset), radius);
    };
    layer (0.0f, 4.0f, juce::ColourGradient (c1, cx, top, c2, cx, bottom, false));
    layer (1.0f, 4.0f, juce::ColourGradient (c4, cx, top, c5, cx, bottom, false));
    layer (2.0f, 3.0f, juce::ColourGradient (c3, cx, top, c3, cx, bottom, false));
}
