/*
 * Draws one picture, centred and in proportion, as the button's background, and sets the same
 * label colour for both toggle states.
 */
#include "gui/kit/buttons/FigmaResetALLButtonLAF.h"

#include "gui/kit/KitAssets.h"

FigmaResetALLButtonLAF::FigmaResetALLButtonLAF()
    : picture (KitAssets::vector (KitAssets::Vector::resetAll))
{
    // The framework draws the label over the picture.
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFF8F9BAC));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xFF8F9BAC));
}

void FigmaResetALLButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                   bool)
{
    // Without the picture the button still shows its text.
    if (picture != nullptr)
        picture->drawWithin (g, button.getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
