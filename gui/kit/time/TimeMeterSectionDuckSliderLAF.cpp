/*
 * Splits the field into text at the left and arrows at the right, both dimmed until the mouse is
 * over the slider.
 */
#include "gui/kit/time/TimeMeterSectionDuckSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"
#include "gui/kit/SliderValueText.h"

TimeMeterSectionDuckSliderLAF::TimeMeterSectionDuckSliderLAF()
    : arrows (KitAssets::vector (KitAssets::Vector::fieldArrows)),
      font (getInterRegularFont().withPointHeight (10.0f))
{
}

void TimeMeterSectionDuckSliderLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float, float,
                                                      float, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto over = slider.isMouseOver();
    g.setFont (font);
    g.setColour (over ? textColour : textColour.withAlpha ((juce::uint8) 0xCC));
    // The text keeps clear of the arrow sign, narrowing a little where the field is tight.
    const auto aw = arrows != nullptr ? juce::jmin (w, 12.0f) : 0.0f;
    // The text gives up the arrow width and 2 more: a field 80 wide leaves 80 - 12 - 2 = 66. One
    // line is allowed, squeezed to no less than 80 percent of its width before it is cut short.
    g.drawFittedText (SliderValueText::duckAmount (slider.getName(), slider.getValue()),
                      juce::Rectangle<float> (x, y, juce::jmax (w - aw - 2.0f, 0.0f), h).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
    if (arrows != nullptr)
    {
        // xRight pins the arrows to the field's right edge while their proportions are kept.
        arrows->drawWithin (g, { x + w - aw, y + 6.0f, aw, juce::jmax (h - 12.0f, 0.0f) },
                            juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid, over ? 1.0f : 0.5f);
    }
}
