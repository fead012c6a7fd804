/*
 * Draws the delay rate by handing the shared field painter its own pictures, colour and rate text;
 * the rotary position and angles play no part.
 */
#include "gui/kit/time/DelayRateSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"
#include "gui/kit/SliderValueText.h"
#include "gui/kit/time/BoxedFieldPainter.h"

DelayRateSliderLAF::DelayRateSliderLAF (bool beside)
    : valueBesideName (beside),
      arrows (KitAssets::vector (KitAssets::Vector::fieldArrows)),
      lightBox (KitAssets::picture (KitAssets::Picture::fieldBoxLight)),
      darkBox (KitAssets::picture (KitAssets::Picture::fieldBoxDark)),
      font (getInterRegularFont().withPointHeight (pointHeight))
{
}

void DelayRateSliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float, float, float,
                                           juce::Slider& slider)
{
    // The font is a public field, so the size is set again on each draw; one replaced by the owner
    // still comes out at pointHeight.
    font = font.withPointHeight (pointHeight);
    const auto layout =
        BoxedFieldPainter::layout ((float) x, (float) y, (float) w, (float) h, valueBesideName, boxWidth);
    BoxedFieldPainter::paint (g, layout, slider, valueBesideName, darkMode ? darkBox : lightBox, arrows.get(),
                              textColour, font, SliderValueText::delayRate (slider.getValue()));
}
