/*
 * Draws a two-part switch whose position follows the button's toggle state. setDarkMode stores the
 * flag and the palette together, and should run before the first paint so that the two agree.
 * Drawing goes from the track up: both labels first, then the thumb over the chosen one, then that
 * label again on top.
 */
#include "gui/kit/tuning/QualityButtonLAF.h"

#include "gui/kit/CustomTypefaces.h"

QualityButtonLAF::QualityButtonLAF()
    : font (getInterBoldFont().withHeight (10.0f))
{
}

void QualityButtonLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    trackColour = juce::Colour (dark ? 0xFF14161A : 0xFFB0BBCA);
    thumbColour = juce::Colour (dark ? 0xFF949EAC : 0xFFF7F9FC);
    selectedTextColour = juce::Colour (0xFF3AA3FF);
    segmentLabelColour = juce::Colour (dark ? 0xFF949EAC : 0xFF707C8E);
    outlineColour = juce::Colour (dark ? 0xFF2D323A : 0xFFA0ADC0);
    disabledTextColour = juce::Colour (0xFFBBC5D4);
}

void QualityButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w1 = static_cast<float> (juce::jmax (0, button.getWidth() - 2));
    const auto h1 = static_cast<float> (juce::jmax (0, button.getHeight() - 2));
    const auto radius = h1 / 2.0f;

    g.setColour (trackColour);
    g.fillRoundedRectangle (1.0f, 1.0f, w1, h1, radius);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (0.0f, w1 - 1.0f), juce::jmax (0.0f, h1 - 1.0f), radius, 1.0f);

    const juce::Rectangle<float> live (1.0f, 1.0f, w1 / 2.0f, h1);
    // With a button width of 82, w1 is 80: live spans 1 to 41 and mix 41 to 81.
    const juce::Rectangle<float> mix (w1 / 2.0f + 1.0f, 1.0f, w1 - w1 / 2.0f, h1);
    g.setFont (font.withHeight (10.0f));
    g.setColour (segmentLabelColour);
    g.drawText ("LIVE", live.toNearestInt(), juce::Justification::centred, true);
    g.drawText ("MIX", mix.toNearestInt(), juce::Justification::centred, true);

    const auto on = button.getToggleState();
    const auto segment = on ? mix : live;
    const auto tw = juce::jmax (0.0f, segment.getWidth() - 3.0f);
    const auto th = juce::jmax (0.0f, segment.getHeight() - 3.0f);
    const auto tx = segment.getX() + 1.5f;
    const auto ty = segment.getY() + 1.5f;
    g.setColour (thumbColour);
    g.fillRoundedRectangle (tx, ty, tw, th, th / 2.0f);

    // The half facing the other segment gets a tighter rounding on its outer corners.
    const auto halfX = on ? tx : tx + tw / 2.0f;
    // Less than the pill's 0.5, so this half fills out the corners: at th 20 the radius is 6
    // instead of 10.
    const auto corner = 0.3f * th;
    juce::Path half;
    // The four flags round top left, top right, bottom left and bottom right, so on rounds the
    // left side and off the right.
    half.addRoundedRectangle (halfX, ty, tw / 2.0f, th, corner, corner, on, ! on, on, ! on);
    g.fillPath (half);

    const auto enabled = button.isEnabled();
    // The dark theme's thumb is grey, so its label takes the much darker track colour.
    g.setColour (darkMode ? trackColour : (enabled ? selectedTextColour : disabledTextColour));
    g.drawText (on ? "MIX" : "LIVE", segment.toNearestInt(), juce::Justification::centred, true);
}
