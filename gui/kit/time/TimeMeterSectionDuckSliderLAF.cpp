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
    g.drawText (SliderValueText::duckAmount (slider.getName(), slider.getValue()), juce::Rectangle<float> (x, y, w, h),
                juce::Justification::centredLeft, true);
    if (arrows != nullptr)
    {
        const auto aw = juce::jmin (w, 12.0f);
        arrows->drawWithin (g, { x + w - aw, y + 6.0f, aw, juce::jmax (h - 12.0f, 0.0f) },
                            juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid, over ? 1.0f : 0.5f);
    }
}
