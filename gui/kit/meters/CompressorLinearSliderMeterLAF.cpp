/*
 * Replaces the slider's whole drawing with up to two pictures chosen by darkMode, the second laid
 * over the first; a picture that isn't valid is skipped, so with neither set the slider stays
 * blank.
 */
#include "gui/kit/meters/CompressorLinearSliderMeterLAF.h"

void CompressorLinearSliderMeterLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int height, float p, float,
                                                       float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (g.isClipEmpty())
        return;
    const auto sx = static_cast<float> (slider.getX());
    const auto sw = static_cast<float> (slider.getWidth());
    const auto sh = static_cast<float> (slider.getHeight());
    const auto h = static_cast<float> (height);
    const auto placement = juce::RectanglePlacement::centred;

    // Both areas start about half of height above p, and centred placement keeps each picture's
    // proportions, so the pair moves with p.
    const auto& first = darkMode ? darkFirst : lightFirst;
    if (first.isValid())
        g.drawImage (first,
                     { sx - 8.0f, p - 0.51f * h, juce::jmax (0.0f, sw - 2.0f) + 18.0f, juce::jmax (0.0f, sh - 2.0f) + 18.0f },
                     placement);
    const auto& second = darkMode ? darkSecond : lightSecond;
    if (second.isValid())
        g.drawImage (second, { sx + 4.0f, p - 0.57f * h, juce::jmax (0.0f, sw - 8.0f), juce::jmax (0.0f, sh - 8.0f) },
                     placement);
}
