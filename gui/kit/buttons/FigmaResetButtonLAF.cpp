/*
 * Draws the theme's icon, recoloured in place for the enabled state. replaceColour changes only
 * parts that match its source colour, so the colour pair has to suit the picture that
 * drawButtonBackground selects.
 */
#include "gui/kit/buttons/FigmaResetButtonLAF.h"

#include "gui/kit/KitAssets.h"

FigmaResetButtonLAF::FigmaResetButtonLAF()
    : lightIcon (KitAssets::vector (KitAssets::Vector::resetIconLight)),
      darkIcon (KitAssets::vector (KitAssets::Vector::resetIconDark))
{
}

void FigmaResetButtonLAF::setDarkMode (bool dark)
{
    // Set the theme through this method rather than the public flag, since the colour pair has to
    // change with it.
    darkMode = dark;
    firstColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4);
    secondColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF4C596A);
}

void FigmaResetButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                bool)
{
    auto* icon = darkMode ? darkIcon.get() : lightIcon.get();
    if (icon == nullptr)
        return;
    // The recolouring stays in the picture: enabled it shows the second colour only,
    // disabled the first.
    if (button.isEnabled())
        icon->replaceColour (firstColour, secondColour);
    else
        icon->replaceColour (secondColour, firstColour);
    icon->drawWithin (g, button.getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
