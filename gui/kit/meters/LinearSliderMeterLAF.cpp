/*
 * Loads a thumb and a shadow picture for each mode once, then draws the pair for the current
 * darkMode at the slider position, with a plain rounded thumb as the fallback. No track is drawn,
 * which leaves whatever lies behind the slider visible.
 */
#include "gui/kit/meters/LinearSliderMeterLAF.h"

#include "gui/kit/KitAssets.h"

// The thumb pictures are the ones the compressor's threshold slider wears.
LinearSliderMeterLAF::LinearSliderMeterLAF()
    : darkThumb (KitAssets::picture (KitAssets::Picture::thresholdThumbDark)),
      lightThumb (KitAssets::picture (KitAssets::Picture::thresholdThumbLight)),
      lightShadow (KitAssets::picture (KitAssets::Picture::segmentShadow)),
      darkShadow (KitAssets::picture (KitAssets::Picture::horizontalShadowDark))
{
}

LinearSliderMeterLAF::~LinearSliderMeterLAF()
{
    darkThumb = {};
    lightThumb = {};
    lightShadow = {};
    darkShadow = {};
}

void LinearSliderMeterLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int height, float sliderPos, float,
                                             float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // getX is relative to the parent while g starts at the slider's own corner, so the offsets
    // count on a slider placed at x = 0, as LinearDualMeterWithSlider does.
    const auto sx = static_cast<float> (slider.getX());
    const auto sw = static_cast<float> (slider.getWidth());
    const auto sh = static_cast<float> (slider.getHeight());
    const auto h = static_cast<float> (height);
    const auto placement = juce::RectanglePlacement::centred;

    const auto& shadow = darkMode ? darkShadow : lightShadow;
    if (shadow.isValid())
        g.drawImage (shadow, { sx - 9.0f, sliderPos - 0.51f * h, sw + 18.0f, sh + 18.0f }, placement);

    const auto& thumb = darkMode ? darkThumb : lightThumb;
    // With h 220, a slider 240 high and sliderPos 100, the area starts at -18.8 and is 234 high,
    // so the centred picture sits around 98, close to the position.
    const juce::Rectangle<float> thumbArea { sx + 3.0f, sliderPos - 0.54f * h, juce::jmax (0.0f, sw - 6.0f),
                                             juce::jmax (0.0f, sh - 6.0f) };
    if (thumb.isValid())
    {
        g.drawImage (thumb, thumbArea, placement);
        return;
    }
    // A thumb picture that did not decode: a plain 48 x 16 thumb on the slider position.
    g.setColour (darkMode ? juce::Colour (0xFF929AA5) : juce::Colour (0xFF555D6A));
    g.fillRoundedRectangle (juce::Rectangle<float> (48.0f, 16.0f).withCentre ({ sx + sw * 0.5f, sliderPos }), 4.0f);
}
