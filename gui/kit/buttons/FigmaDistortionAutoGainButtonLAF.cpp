/*
 * Picks the theme's picture, recolours its strokes for the toggle state and stretches it over the
 * button. The recolouring persists in the picture, so each paint has to set it again before
 * drawing.
 */
#include "gui/kit/buttons/FigmaDistortionAutoGainButtonLAF.h"

#include "gui/kit/KitAssets.h"

namespace
{
const juce::Colour strokeLight { 0xFF4C596A }; // on in the light theme, off in the dark one
const juce::Colour offLight { 0xFFBBC5D4 };
const juce::Colour onDark { 0xFF929AA5 };
} // namespace

FigmaDistortionAutoGainButtonLAF::FigmaDistortionAutoGainButtonLAF()
    : lightPicture (KitAssets::vector (KitAssets::Vector::linkLight)),
      darkPicture (KitAssets::vector (KitAssets::Vector::linkDark))
{
}

void FigmaDistortionAutoGainButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    auto* picture = darkMode ? darkPicture.get() : lightPicture.get();
    if (picture == nullptr)
        return;

    const auto on = button.getToggleState();
    // Each pair swaps the theme's on and off colours, so the call works from either earlier state
    // and changes nothing when the state is the same.
    if (darkMode)
        picture->replaceColour (on ? strokeLight : onDark, on ? onDark : strokeLight);
    else
        picture->replaceColour (on ? offLight : strokeLight, on ? strokeLight : offLight);

    picture->drawWithin (g, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}
