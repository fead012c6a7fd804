/*
 * Draws a bar in layers: track, fill, outline, then the value text in two colours. setDarkMode and
 * setSuffix only store what the next draw reads; neither asks for a repaint, so the caller must do
 * so for a change to show at once. valueText builds the read-out from the slider and the stored
 * suffix.
 */
#include "gui/kit/tuning/HorizontalTunerSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/tuning/TunerValueText.h"

HorizontalTunerSliderLAF::HorizontalTunerSliderLAF()
    : font (getBaiJamjureeBoldFont().withHeight (13.0f).withExtraKerningFactor (0.08f))
{
}

void HorizontalTunerSliderLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    trackColour = juce::Colour (dark ? 0xFF14161A : 0xFFB0BBCA);
    outlineColour = juce::Colour (dark ? 0xFF2D323A : 0xFFA0ADC0);
    fillColour = juce::Colour (0xFF3AA3FF);
    textColour = juce::Colour (dark ? 0xFF949EAC : 0xFF555D6A);
    textOnFillColour = juce::Colour (0xFFFFFFFF);
    disabledColour = juce::Colour (0xFFBBC5D4);
}

void HorizontalTunerSliderLAF::setSuffix (const juce::String& text)
{
    suffix = text;
}

juce::String HorizontalTunerSliderLAF::valueText (juce::Slider& slider) const
{
    const auto value = slider.getValue();
    return TunerValueText::barText (value, slider.getMaximum(), slider.getTextFromValue (value), suffix);
}

void HorizontalTunerSliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float, juce::Slider::SliderStyle,
                                                 juce::Slider& slider)
{
    const auto bx = static_cast<float> (x + 1);
    const auto by = static_cast<float> (y + 1);
    const auto bw = static_cast<float> (juce::jmax (0, width - 2));
    const auto bh = static_cast<float> (juce::jmax (0, height - 2));
    const auto fillColourNow = slider.isEnabled() ? fillColour : disabledColour;

    juce::Path track;
    track.addRoundedRectangle (bx, by, bw, bh, 4.0f);
    g.setColour (trackColour);
    g.fillPath (track);

    // Clamping keeps the widths p - bx and bx + bw - p from going negative. With x 0 and width 102
    // the bar runs from 1 to 101, so a sliderPos of 120 becomes 101.
    const auto p = juce::jlimit (bx, bx + bw, sliderPos);
    {
        // The fill is a plain rectangle; clipping to the track gives it the rounded corners, and
        // the saved state lifts the clip afterwards.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (track);
        g.setColour (fillColourNow);
        g.fillRect (bx, by, p - bx, bh);
    }

    g.setColour (outlineColour);
    g.drawRoundedRectangle (bx + 0.5f, by + 0.5f, juce::jmax (0.0f, bw - 1.0f), juce::jmax (0.0f, bh - 1.0f), 4.0f,
                            1.0f);

    const auto text = valueText (slider);
    const juce::Rectangle<float> area (bx, by, bw, bh);
    g.setFont (font.withHeight (13.0f));
    {
        // The same text is drawn twice in the same area, clipped left and right of p, so a letter
        // crossing the fill's end changes colour partway. Both calls must keep the same area, font
        // and justification or the halves would not line up.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<float> (bx, by, p - bx, bh).toNearestInt());
        g.setColour (textOnFillColour);
        g.drawText (text, area, juce::Justification::centred, false);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<float> (p, by, bx + bw - p, bh).toNearestInt());
        g.setColour (textColour);
        g.drawText (text, area, juce::Justification::centred, false);
    }
}
