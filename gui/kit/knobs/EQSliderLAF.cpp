/*
 * Draws a vertical slider in layers: a rounded track, a thinner line rising from the bottom, then
 * a thumb over its shadow. In meter mode the line follows meterLevelDb while the thumb stays at
 * the slider's position, so the two move independently. setDarkMode stores the theme and its
 * colours for the next draw to read and asks for no repaint itself.
 */
#include "gui/kit/knobs/EQSliderLAF.h"

#include "gui/kit/KitAssets.h"
#include "gui/kit/sliders/ThumbPicture.h"

EQSliderLAF::EQSliderLAF (bool meter)
    : darkThumb (KitAssets::picture (KitAssets::Picture::eqThumbDark)),
      lightShadow (KitAssets::picture (KitAssets::Picture::eqShadowLight)),
      darkShadow (KitAssets::picture (KitAssets::Picture::eqShadowDark)),
      lightThumb (KitAssets::vector (KitAssets::Vector::eqThumbLight)),
      meterMode (meter)
{
}

// Both themes use the same two colours with their roles swapped. The starting colours in the
// header differ from either set and show until the first call.
void EQSliderLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBFC8D4);
    valueColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF555D6A);
}

void EQSliderLAF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float p, float, float,
                                    juce::Slider::SliderStyle, juce::Slider&)
{
    const auto x = static_cast<float> (xi), y = static_cast<float> (yi);
    const auto w = static_cast<float> (wi), h = static_cast<float> (hi);
    const auto cx = x + w / 2.0f;
    const juce::PathStrokeType track (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType value (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path line;
    line.startNewSubPath (cx, y + h);
    line.lineTo (cx, y);
    g.setColour (trackColour);
    g.strokePath (line, track);

    auto top = p;
    auto draw = true;
    if (meterMode)
    {
        // Holding the floor at -1 or lower keeps the divisor below from reaching zero and the
        // limits in order. With a floor of -60, a level of -15 gives 45 / 60 = 0.75, so in an area
        // from 0 to 100 the line ends at 25.
        const auto floor = juce::jmin (levelFloorDb, -1.0f);
        const auto level = juce::jlimit (floor, 0.0f, meterLevelDb);
        top = juce::jlimit (y, y + h, (y + h) - h * (level - floor) / -floor);
        draw = level > floor;
    }
    if (draw)
    {
        juce::Path level;
        level.startNewSubPath (cx, y + h);
        level.lineTo (cx, top);
        g.setColour (valueColour);
        g.strokePath (level, value);
    }

    // The thumb's box is placed from half the width alone, as the views lay their sliders out.
    const juce::Rectangle<float> thumbArea { static_cast<float> (wi / 2) - 7.5f, p - 0.49f * h, 15.0f, h };
    if (darkMode)
    {
        // The shadow goes first so that the thumb covers it; an invalid picture is skipped.
        if (darkShadow.isValid())
            g.drawImage (darkShadow,
                         { x + 3.0f, p - 0.33f * h, juce::jmax (w - 6.0f, 0.0f), juce::jmax (h - 6.0f, 0.0f) },
                         juce::RectanglePlacement::centred);
        if (darkThumb.isValid())
            g.drawImage (darkThumb, thumbArea, juce::RectanglePlacement::centred);
        return;
    }
    if (lightShadow.isValid())
        g.drawImage (lightShadow,
                     { x + 10.0f, p - 0.33f * h, juce::jmax (w - 20.0f, 0.0f), juce::jmax (h - 20.0f, 0.0f) },
                     juce::RectanglePlacement::centred);
    if (lightThumb != nullptr)
        drawThumbPicture (g, *lightThumb, { 17.35f, 17.45f, 14.3f, 11.1f },
                          thumbArea); // fits the pill, as the dark picture
}
