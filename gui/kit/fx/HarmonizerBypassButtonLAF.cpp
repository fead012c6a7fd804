/*
 * Draws a toggle button as a voice picture above a small switch made of track, shadow and thumb.
 * The constructor loads the artwork for both modes; the paint code picks track, shadow and thumb
 * by darkMode and toggle state. The voice pictures are shared by both modes and recoloured in
 * setDarkMode, so writing darkMode directly would leave them in the old colour.
 */
#include "gui/kit/fx/HarmonizerBypassButtonLAF.h"

#include "gui/kit/KitAssets.h"

namespace
{
constexpr juce::uint32 lightIcon = 0xFF555D6A, darkIcon = 0xFF929AA5;
}

HarmonizerBypassButtonLAF::HarmonizerBypassButtonLAF (int voice)
    : voiceNumber (voice),
      voice1Icon (KitAssets::vector (KitAssets::Vector::voice1)),
      voice2Icon (KitAssets::vector (KitAssets::Vector::voice2)),
      lightBypassedTrack (KitAssets::vector (KitAssets::Vector::voiceTrackLight)),
      lightActiveTrack (KitAssets::vector (KitAssets::Vector::voiceTrackLight)),
      lightThumb (KitAssets::vector (KitAssets::Vector::voiceThumbLight)),
      lightShadow (KitAssets::picture (KitAssets::Picture::voiceShadowLight)),
      darkBypassedTrack (KitAssets::vector (KitAssets::Vector::voiceTrackDarkBypassed)),
      darkActiveTrack (KitAssets::vector (KitAssets::Vector::voiceTrackDarkActive)),
      darkThumb (KitAssets::vector (KitAssets::Vector::voiceThumbDark)),
      darkShadow (KitAssets::picture (KitAssets::Picture::voiceShadowDark))
{
    // Both light tracks come from the same asset; recolouring this copy is what tells active from
    // bypassed.
    if (lightActiveTrack != nullptr)
        lightActiveTrack->replaceColour (juce::Colour (0xFFBFC8D4), juce::Colour (0xFF555D6A));
}

void HarmonizerBypassButtonLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    iconColour = juce::Colour (dark ? darkIcon : lightIcon);
    // The colour replaced is that of the other mode, so a repeated call with the same mode finds
    // nothing left to change.
    const auto from = juce::Colour (dark ? lightIcon : darkIcon), to = juce::Colour (dark ? darkIcon : lightIcon);
    for (auto* icon : { voice1Icon.get(), voice2Icon.get() })
        if (icon != nullptr)
            icon->replaceColour (from, to);
}

void HarmonizerBypassButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // The switch takes the bottom 12 pixels and the picture the rest: height 40 gives k = 12 and u
    // = 28. Below 12 the switch takes everything.
    const auto k = juce::jmin (h, 12.0f), u = h - k;
    const auto bypassed = button.getToggleState();

    // Numbers other than 1 and 2 get no picture, but the switch is still drawn.
    auto* icon = voiceNumber == 1 ? voice1Icon.get() : voiceNumber == 2 ? voice2Icon.get() : nullptr;
    if (icon != nullptr)
        icon->drawWithin (g, { 2.5f, 2.5f, juce::jmax (w - 5.0f, 0.0f), juce::jmax (u - 5.0f, 0.0f) },
                          juce::RectanglePlacement::centred, 1.0f);

    auto* track = bypassed ? (darkMode ? darkBypassedTrack.get() : lightBypassedTrack.get())
                           : (darkMode ? darkActiveTrack.get() : lightActiveTrack.get());
    if (track != nullptr)
        track->drawWithin (g, { 0.0f, u, w, k }, juce::RectanglePlacement::centred, 1.0f);

    const auto& shadow = darkMode ? darkShadow : lightShadow;
    if (shadow.isValid())
        g.drawImage (shadow, { bypassed ? 33.0f : 52.0f, u + 6.0f, juce::jmax (w - 44.0f, 0.0f), k },
                     juce::RectanglePlacement::stretchToFit);

    // The thumb is centred at x = 16 when active and at x = 6 when bypassed; the two bypassed
    // boxes differ only in width.
    const auto thumbArea = ! bypassed ? juce::Rectangle<float> (10.2f, u + 0.9f, 11.6f, 9.9f)
                           : darkMode ? juce::Rectangle<float> (1.2f, u + 0.9f, 9.6f, 9.9f)
                                      : juce::Rectangle<float> (-0.8f, u + 0.9f, 13.6f, 9.9f);
    if (auto* thumb = darkMode ? darkThumb.get() : lightThumb.get())
        thumb->drawWithin (g, thumbArea, juce::RectanglePlacement::centred, 1.0f);
}
