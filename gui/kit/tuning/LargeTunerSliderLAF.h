#pragma once

#include "gui/kit/tuning/RotaryTunerSliderLAF.h"

// The CORRECTION knob: as the time knobs, but its value reads as a whole percentage.
class LargeTunerSliderLAF : public RotaryTunerSliderLAF
{
protected:
    juce::String valueText (const juce::Slider&) const override;
};
