/*
 * Draws only the button's text, centred and bold, with hovering and pressing sharing one brighter
 * colour.
 */
#include "gui/kit/buttons/PreviousNextButtonLAF.h"

void PreviousNextButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    g.setColour (juce::Colour (highlighted || down ? activeColour : restColour));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
