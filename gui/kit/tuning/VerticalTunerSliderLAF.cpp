/*
 * Splits a slider into a bar and a text band, then paints the column, its fill, its outline and
 * the value. JUCE passes the slider bounds chosen in getSliderLayout on to drawLinearSlider, which
 * puts the text in whatever height remains below them, so a change to the band moves both.
 */
#include "gui/kit/tuning/VerticalTunerSliderLAF.h"

juce::Slider::SliderLayout VerticalTunerSliderLAF::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth();
    const auto h = slider.getHeight();
    // A slider shorter than the band gives all its height to the text, and the bar gets zero
    // rather than a negative height.
    const auto band = juce::jmin (h, juce::roundToInt (valueBandHeight));
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, w, h - band };
    layout.textBoxBounds = { 0, h - band, w, band };
    return layout;
}

void VerticalTunerSliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                               float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto h2 = static_cast<float> (juce::jmax (0, height - 2));
    const auto w2 = static_cast<float> (juce::jmax (0, width - 2));
    // Centres the column: at x 0 and width 60, w2 is 58 and the column starts at 17.5.
    const auto trackX = fx + 1.0f + (w2 - 25.0f) / 2.0f;

    juce::Path track;
    track.addRoundedRectangle (trackX, fy + 1.0f, 25.0f, h2, 4.0f);
    g.setColour (trackColour);
    g.fillPath (track);

    // The fill comes from the value, not the positions passed in, and follows the slider's skew.
    // With h2 at 100 and a proportion of 0.25, the lowest 25 pixels are filled.
    const auto q = juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (slider.getValue()));
    const auto filled = h2 * static_cast<float> (q);
    {
        // The clip gives the square fill the track's rounded corners; it must end before the
        // outline is drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (track);
        g.setColour (slider.isEnabled() ? fillColour : disabledColour);
        g.fillRect (trackX, fy + 1.0f + h2 - filled, 25.0f, filled);
    }

    g.setColour (outlineColour);
    g.drawRoundedRectangle (trackX + 0.5f, fy + 1.5f, 24.0f, juce::jmax (0.0f, h2 - 1.0f), 4.0f, 1.0f);

    g.setFont (font);
    g.setColour (slider.isEnabled() ? textColour : disabledColour);
    g.drawText (valueText (slider),
                juce::Rectangle<float> (fx, fy + static_cast<float> (height), static_cast<float> (width),
                                        static_cast<float> (slider.getHeight() - y - height)),
                juce::Justification::centred, false);
}
