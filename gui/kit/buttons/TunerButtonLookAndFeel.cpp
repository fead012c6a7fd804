/*
 * Paints either half of a two-button pill. setDarkMode fills the palette; drawToggleButton settles
 * which half the button is and builds a body rounded on that half's outer side. It then layers
 * shadow, fill, inner highlight, outline, divider, press or hover tint, and last the symbol or
 * label. One helper shapes the fill, highlight, outline and tint, so their corners stay in step.
 */
#include "gui/kit/buttons/TunerButtonLookAndFeel.h"

#include "gui/kit/buttons/PowerIcon.h"

const juce::Identifier TunerButtonLookAndFeel::powerSideProperty { "tunerPowerSide" };

void TunerButtonLookAndFeel::setDarkMode (bool dark)
{
    darkMode = dark;
    c0 = juce::Colour (dark ? 0xFF434951 : 0xFFEFF4FB);
    c1 = juce::Colour (dark ? 0xFF212429 : 0xFFE0E8F2);
    c2 = juce::Colour (dark ? 0xFF929AA5 : 0xFF505B6B);
    c3 = juce::Colour (dark ? 0xFF929AA5 : 0xFFFFFFFF);
    c4 = juce::Colour (dark ? 0xFF1F2229 : 0xFFB6C2D1);
    c5 = juce::Colour (dark ? 0xFF15181D : 0xFFAAB7C8);
    c6 = juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4);
}

void TunerButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                               bool down)
{
    const auto& properties = button.getProperties();
    // The button's property wins over the member, so one instance can serve both halves.
    const auto isPowerHalf =
        properties.contains (powerSideProperty) ? static_cast<bool> (properties[powerSideProperty]) : powerSide;

    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    const auto bh = juce::jmax (0.0f, h - 17.0f);
    // The 8 px margin lies on the outer side, so the bodies meet at the seam. With h = 49, bh is
    // 32, leaving 4 px above and 13 px below for the shadow.
    const juce::Rectangle<float> body (isPowerHalf ? 0.0f : 8.0f, 4.0f, juce::jmax (0.0f, w - 8.0f), bh);
    const auto r = 0.28f * bh;

    // Only the pill's outer corners are rounded.
    const auto outerRounded = [isPowerHalf] (juce::Rectangle<float> area, float radius)
    {
        juce::Path p;
        const auto cornerSize = juce::jmax (0.0f, radius);
        // The flags run top left, top right, bottom left, bottom right: the text half curves on
        // the left, the power half on the right.
        p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                               ! isPowerHalf, isPowerHalf, ! isPowerHalf, isPowerHalf);
        return p;
    };
    const auto shape = outerRounded (body, r);

    juce::DropShadow (juce::Colour (darkMode ? 0x8C000000 : 0x616B7A90), 8, { 0, 4 }).drawForPath (g, shape);

    g.setGradientFill (juce::ColourGradient (c0, 0.0f, body.getY(), c1, 0.0f, body.getBottom(), false));
    g.fillPath (shape);

    {
        // The clip keeps the highlight inside the body, and the scope ends it before the outline
        // is stroked.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);
        const auto white = juce::Colours::white;
        g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) (darkMode ? 0x1F : 0xCC)), 0.0f,
                                                 body.getY(), white.withAlpha (0.0f), 0.0f, body.getCentreY(), false));
        g.strokePath (outerRounded (body.reduced (1.0f), r - 1.0f), juce::PathStrokeType (1.0f));
    }

    g.setGradientFill (juce::ColourGradient (c3, 0.0f, body.getY(), c4, 0.0f, body.getBottom(), false));
    g.strokePath (outerRounded (body.reduced (0.5f), r - 0.5f), juce::PathStrokeType (1.0f));

    // Only the text half draws the divider, so the seam gets one line, not two.
    if (! isPowerHalf)
    {
        g.setColour (c5);
        g.fillRect (body.getRight() - 1.0f, body.getY() + 1.0f, 1.0f, bh - 2.0f);
    }

    if (down || highlighted)
    {
        g.setColour (juce::Colour (down ? 0x17000000 : 0x1FFFFFFF));
        g.fillPath (outerRounded (body.reduced (2.0f), juce::jmax (0.0f, r - 2.0f)));
    }

    const auto enabled = button.isEnabled();
    if (isPowerHalf)
    {
        // Disabled wins over the toggle state, so a disabled button never shows the running
        // colour.
        const auto colour = ! enabled ? c6 : (button.getToggleState() ? c2 : juce::Colour (runningColour));
        drawPowerIcon (g, body, colour);
    }
    else
    {
        g.setColour (enabled ? c2 : c6);
        g.setFont (juce::Font (juce::jmax (0.1f, 0.31f * bh), juce::Font::bold));
        g.drawText ("TUNER", body, juce::Justification::centred, false);
    }
}
