/*
 * Draws a slider in layers: a rounded track, a thinner value line, a shadow picture and a vector
 * thumb on top. darkMode picks the shadow and thumb, while the track and value colours are plain
 * members used in both modes. A shadow or thumb that failed to load is left out and the rest still
 * draws.
 */
#include "gui/kit/sliders/HorizontalFigmaSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"
#include "gui/kit/sliders/ThumbPicture.h"

namespace
{
// The pill of each thumb drawing, in the drawing's coordinates.
const juce::Rectangle<float> lightBody { 37.0f, 7.0f, 42.0f, 14.0f }, darkBody { 0.3f, 0.05f, 33.4f, 11.9f };
} // namespace

HorizontalFigmaSliderLAF::HorizontalFigmaSliderLAF()
    : lightThumb (KitAssets::vector (KitAssets::Vector::horizontalThumbLight)),
      darkThumb (KitAssets::vector (KitAssets::Vector::horizontalThumbDark)),
      lightThumbShadow (KitAssets::picture (KitAssets::Picture::segmentShadow)),
      darkThumbShadow (KitAssets::picture (KitAssets::Picture::horizontalShadowDark)),
      font (getBaiJamjureeBoldFont())
{
}

void HorizontalFigmaSliderLAF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float p, float m,
                                                 float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto vertical = slider.isVertical();
    // The track is a quarter of the slider's thickness, up to 5 pixels: 4 at a thickness of 16,
    // and 5 from 20 upwards.
    const auto tw = juce::jmin (5.0f, 0.25f * (vertical ? w : h));
    const juce::PathStrokeType round (tw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    if (vertical)
    {
        track.startNewSubPath (x + w / 2.0f, y + h);
        track.lineTo (x + w / 2.0f, y);
    }
    else
    {
        track.startNewSubPath (x, y + h / 2.0f);
        track.lineTo (x + w, y + h / 2.0f);
    }
    g.setColour (trackColour);
    g.strokePath (track, round);

    // The value line runs at half the height without the area's offset, as the views place it.
    juce::Path value;
    value.startNewSubPath (m, h / 2.0f);
    value.lineTo (p, h / 2.0f);
    g.setColour (valueColour);
    g.strokePath (value, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto& shadow = darkMode ? darkThumbShadow : lightThumbShadow;
    if (shadow.isValid())
        g.drawImage (shadow, { p - 0.45f * w, y + 13.0f, juce::jmax (w - 12.0f, 0.0f), juce::jmax (h - 12.0f, 0.0f) },
                     juce::RectanglePlacement::centred);

    // Each body rectangle is in the coordinates of its own drawing, so thumb and body must be
    // chosen by the same flag. The left edge is cut to a whole pixel: with p 50 and w 120, 36.8
    // becomes 36 and the width is 36. At a w of 84 or less the width is 0.
    if (const auto& thumb = darkMode ? darkThumb : lightThumb)
        drawThumbPicture (g, *thumb, darkMode ? darkBody : lightBody,
                          { (float) (int) (p - 0.11f * w), y, juce::jmax (w - 84.0f, 0.0f), juce::jmax (h, 0.0f) });
}
