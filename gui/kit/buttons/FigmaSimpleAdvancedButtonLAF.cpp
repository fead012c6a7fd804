/*
 * Draws the switch at fixed positions in layers: label, track, shadow, thumb. The toggle state and
 * the darkMode flag select the pictures at each paint, and the static helpers place the thumb and
 * its shadow. Only the shadow's size follows the button's size. A missing picture drops its own
 * layer and leaves the others.
 */
#include "gui/kit/buttons/FigmaSimpleAdvancedButtonLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

FigmaSimpleAdvancedButtonLAF::FigmaSimpleAdvancedButtonLAF()
    : trackLightOn (KitAssets::vector (KitAssets::Vector::switchTrackLight)),
      trackLightOff (KitAssets::vector (KitAssets::Vector::switchTrackLight)),
      trackDarkOn (KitAssets::vector (KitAssets::Vector::switchTrackDarkOn)),
      trackDarkOff (KitAssets::vector (KitAssets::Vector::switchTrackDarkOff)),
      thumbLight (KitAssets::vector (KitAssets::Vector::switchThumbLight)),
      thumbDark (KitAssets::vector (KitAssets::Vector::switchThumbDark)),
      shadowLight (KitAssets::picture (KitAssets::Picture::switchShadowLight)),
      shadowDark (KitAssets::picture (KitAssets::Picture::switchShadowDark)),
      labelFont (getBaiJamjureeBoldFont().withHeight (11.0f))
{
    // The light theme uses one picture for both states; this separate copy is recoloured once for
    // off, leaving trackLightOn as loaded.
    if (trackLightOff != nullptr)
        trackLightOff->replaceColour (juce::Colour (0xFFBFC8D4), juce::Colour (0xFF555D6A));
}

juce::Rectangle<float> FigmaSimpleAdvancedButtonLAF::thumbArea (bool on)
{
    // The track spans x 43 to 81, so the thumb covers 45 to 62 when on and 62 to 79 when off, 2 px
    // from either end.
    return { on ? 45.0f : 62.0f, 8.0f, 17.0f, 18.0f };
}

juce::Rectangle<float> FigmaSimpleAdvancedButtonLAF::shadowArea (bool on, int w, int h)
{
    // A 90 x 34 switch gives 82 - 44 = 38 wide and 26 high; a width of 52 or less gives an empty
    // box, which drawToggleButton skips.
    const auto sw = juce::jmax (0, juce::jmax (w - 8, 0) - 44);
    const auto sh = juce::jmax (0, juce::jmin (juce::jmax (h - 8, 0), 26));
    return { on ? 37.0f : 56.0f, 10.0f, static_cast<float> (sw), static_cast<float> (sh) };
}

void FigmaSimpleAdvancedButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto on = button.getToggleState();

    g.setFont (labelFont);
    g.setColour (textColour);
    g.drawText ("ADV", juce::Rectangle<float> (10.0f, 9.0f, 30.0f, 17.0f), juce::Justification::centred, true);

    const auto* track = on ? (darkMode ? trackDarkOn.get() : trackLightOn.get())
                           : (darkMode ? trackDarkOff.get() : trackLightOff.get());
    if (track != nullptr)
        track->drawWithin (g, { 43.0f, 8.0f, 38.0f, 18.0f }, juce::RectanglePlacement::centred, 1.0f);

    const auto& shadow = darkMode ? shadowDark : shadowLight;
    const auto shadowBox = shadowArea (on, button.getWidth(), button.getHeight());
    if (shadow.isValid() && ! shadowBox.isEmpty())
        g.drawImage (shadow, shadowBox, juce::RectanglePlacement::stretchToFit);

    if (const auto* thumb = darkMode ? thumbDark.get() : thumbLight.get())
        thumb->drawWithin (g, thumbArea (on), juce::RectanglePlacement::centred, 1.0f);
}
