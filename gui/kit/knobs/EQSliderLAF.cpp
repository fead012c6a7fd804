#include "gui/kit/knobs/EQSliderLAF.h"

EQSliderLAF::EQSliderLAF (bool meter) : meterMode (meter) {}

void EQSliderLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4);
    valueColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF4C596A);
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
        const auto level = juce::jlimit (-60.0f, 0.0f, meterLevelDb);
        top = juce::jlimit (y, y + h, (y + h) - h * (level + 60.0f) / 60.0f);
        draw = level > -60.0f;
    }
    if (draw)
    {
        juce::Path level;
        level.startNewSubPath (cx, y + h);
        level.lineTo (cx, top);
        g.setColour (valueColour);
        g.strokePath (level, value);
    }

    const juce::Rectangle<float> thumbArea { static_cast<float> (wi / 2) - 7.5f, p - 0.49f * h, 15.0f, h };
    if (darkMode && darkThumb.isValid())
    {
        g.drawImage (darkThumb, thumbArea, juce::RectanglePlacement::centred);
        return;
    }
    if (! darkMode && lightThumb != nullptr)
    {
        lightThumb->drawWithin (g, thumbArea, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // Until the thumb artwork exists: a plain pill on the value.
    g.setColour (darkMode ? juce::Colour (0xFF929AA5) : juce::Colour (0xFFE5EBF4));
    g.fillRoundedRectangle (juce::Rectangle<float> (14.3f, 11.1f).withCentre ({ cx, p }), 5.57f);
    g.setColour (juce::Colour (0xFF555D6A));
    g.fillRoundedRectangle (juce::Rectangle<float> (6.8f, 4.6f).withCentre ({ cx, p }), 2.3f);
}
