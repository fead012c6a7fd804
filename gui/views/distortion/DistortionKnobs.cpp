/*
 * Gives a distortion knob the shared rotary set-up, the caller's look and its help text.
 */
#include "gui/views/distortion/DistortionKnobs.h"
#include "gui/views/ViewKnobs.h"

namespace DistortionKnobs
{
void setUp (juce::Slider& knob, juce::LookAndFeel& look, const juce::String& tooltip)
{
    ViewKnobs::makeRotary (knob, &look);
    knob.setHelpText (tooltip);
}
} // namespace DistortionKnobs
