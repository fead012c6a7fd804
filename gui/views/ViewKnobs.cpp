/*
 * Applies the common rotary settings and borrows the given look, which must outlive its use by the
 * knob.
 */
#include "gui/views/ViewKnobs.h"

namespace ViewKnobs
{
void makeRotary (juce::Slider& knob, juce::LookAndFeel* look)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setMouseDragSensitivity (500);
    if (look != nullptr)
        knob.setLookAndFeel (look);
}
} // namespace ViewKnobs
