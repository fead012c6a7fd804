#include "gui/views/distortion/DistortionKnobs.h"

namespace DistortionKnobs
{
void setUp (juce::Slider& knob, juce::LookAndFeel& look, const juce::String& tooltip)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setMouseDragSensitivity (500);
    knob.setLookAndFeel (&look);
    knob.setHelpText (tooltip);
}
} // namespace DistortionKnobs
