/*
 * Draws a toggle as a backdrop image with one of two icons on top. setDarkMode does the theme work
 * by choosing the backdrop and recolouring both icons in place, so painting only has to pick the
 * icon by toggle state. A null icon or an invalid backdrop is skipped and the other layer is still
 * drawn.
 */
#include "gui/kit/buttons/FigmaMasterBypassButtonLAF.h"

#include "gui/kit/KitAssets.h"

namespace
{
// Light and dark colour of each single-colour icon.
const juce::Colour offLight { 0xFF555D6A }, offDark { 0xFF929AA5 };
const juce::Colour onLight { 0xFFBFC8D4 }, onDark { 0xFF5B6067 };
} // namespace

FigmaMasterBypassButtonLAF::FigmaMasterBypassButtonLAF()
    : offIcon (KitAssets::vector (KitAssets::Vector::bypassIconOff)),
      onIcon (KitAssets::vector (KitAssets::Vector::bypassIconOn)),
      lightBackdrop (KitAssets::picture (KitAssets::Picture::bypassBackdropLight)),
      darkBackdrop (KitAssets::picture (KitAssets::Picture::bypassBackdropDark))
{
    // The light backdrop is current until setDarkMode is first called.
    currentBackdrop = lightBackdrop;
}

void FigmaMasterBypassButtonLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    currentBackdrop = dark ? darkBackdrop : lightBackdrop;
    // Replaces the other theme's colour with this one's; a repeated call finds nothing left to
    // replace.
    if (offIcon != nullptr)
        offIcon->replaceColour (dark ? offLight : offDark, dark ? offDark : offLight);
    if (onIcon != nullptr)
        onIcon->replaceColour (dark ? onLight : onDark, dark ? onDark : onLight);
}

void FigmaMasterBypassButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    if (currentBackdrop.isValid())
        g.drawImage (currentBackdrop, { -5.0f, -5.0f, w + 10.0f, h + 10.0f }, juce::RectanglePlacement::centred);

    const auto* icon = button.getToggleState() ? onIcon.get() : offIcon.get();
    // A 61 px wide button leaves 61 - 41 = 20 px for the icon; at 41 px or less the area is empty.
    if (icon != nullptr)
        icon->drawWithin (g, { 20.5f, 20.5f, juce::jmax (0.0f, w - 41.0f), juce::jmax (0.0f, h - 41.0f) },
                          juce::RectanglePlacement::centred, 1.0f);
}
