/*
 * Draws a rounded box whose colours depend on the toggle, enabled, hover and press states.
 * setDarkMode stores the palette that drawToggleButton reads, without asking for a repaint. The
 * colour fields start with the light values, so setDarkMode has to run before the first paint for
 * a dark look.
 */
#include "gui/kit/tuning/TransposeInKeyButtonLAF.h"

#include "gui/kit/CustomTypefaces.h"

TransposeInKeyButtonLAF::TransposeInKeyButtonLAF()
    : font (getInterBoldFont().withHeight (9.0f))
{
}

void TransposeInKeyButtonLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    offFillColour = juce::Colour (dark ? 0xFF14161A : 0xFFB0BBCA);
    offTextColour = juce::Colour (dark ? 0xFF949EAC : 0xFF707C8E);
    offOutlineColour = juce::Colour (dark ? 0xFF2D323A : 0xFFA0ADC0);
    disabledTextColour = juce::Colour (0xFFBBC5D4);
    onTextColour = juce::Colour (0xFF3AA3FF);
    onFillColour = juce::Colour (dark ? 0xFF182434 : 0xFFF7F9FC);
    onOutlineColour = juce::Colour (dark ? 0xFF285A8C : 0xFF78B4EB);
}

void TransposeInKeyButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                                bool isDown)
{
    const auto w1 = static_cast<float> (juce::jmax (0, button.getWidth() - 2));
    const auto h1 = static_cast<float> (juce::jmax (0, button.getHeight() - 2));
    const auto corner = h1 * 0.25f;
    const auto on = button.getToggleState();
    const auto enabled = button.isEnabled();

    auto fill = on ? onFillColour : offFillColour;
    // Hover and press tint an enabled button only, and both can apply: a pressed button under the
    // mouse is brightened first and then darkened.
    if (enabled && isHighlighted)
        fill = fill.brighter (0.05f);
    if (enabled && isDown)
        fill = fill.darker (0.05f);
    // A disabled button that is on keeps onFillColour but takes the off outline and the disabled
    // text colour.
    const auto outline = enabled && on ? onOutlineColour : offOutlineColour;

    g.setColour (fill);
    g.fillRoundedRectangle (1.0f, 1.0f, w1, h1, corner);
    g.setColour (outline);
    // The extra half-pixel inset keeps the whole 1 wide line inside the filled box.
    g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (0.0f, w1 - 1.0f), juce::jmax (0.0f, h1 - 1.0f), corner, 1.0f);

    g.setColour (enabled ? (on ? onTextColour : offTextColour) : disabledTextColour);
    g.setFont (font.withHeight (9.0f));
    g.drawText ("In Key", juce::Rectangle<float> (1.0f, 1.0f, w1, h1).toNearestInt(), juce::Justification::centred,
                true);
}
