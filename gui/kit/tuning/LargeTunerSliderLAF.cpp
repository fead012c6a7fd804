/*
 * Changes only the text that the inherited drawing code shows while the knob is held.
 */
#include "gui/kit/tuning/LargeTunerSliderLAF.h"

#include "gui/kit/tuning/TunerValueText.h"

juce::String LargeTunerSliderLAF::valueText (const juce::Slider& slider) const
{
    return TunerValueText::percentOfRange (slider.getValue(), slider.getMinimum(), slider.getMaximum());
}
