/*
 * Draws the toggles and the text button with colours from SettingsPalette and one shared font.
 * drawToggleButton gets the track from trackArea and the thumb from thumbArea, which itself starts
 * from trackArea, so moving the track moves thumb and label with it.
 */
#include "gui/kit/buttons/AdvancedSettingsPanelLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/buttons/SettingsPalette.h"

AdvancedSettingsPanelLAF::AdvancedSettingsPanelLAF()
    : font (getBaiJamjureeBoldFont().withHeight (10.0f))
{
}

juce::Rectangle<float> AdvancedSettingsPanelLAF::trackArea (juce::Rectangle<int> boundsInParent)
{
    const juce::Rectangle<int> local (boundsInParent.getWidth(), boundsInParent.getHeight());
    // A toggle at (41, 14) gets a track at (2, 2). One at (0, 0) would get (-39, -12), outside
    // itself, so the fallback applies: with a height of 25, the track sits at (2, 5).
    const juce::Rectangle<int> fromParent (boundsInParent.getX() - 39, boundsInParent.getY() - 12, 24, 15);
    const auto track =
        local.contains (fromParent) ? fromParent : juce::Rectangle<int> (2, (local.getHeight() - 15) / 2, 24, 15);
    return track.toFloat();
}

juce::Rectangle<float> AdvancedSettingsPanelLAF::thumbArea (juce::Rectangle<int> boundsInParent, bool on)
{
    const auto track = trackArea (boundsInParent);
    // As far from the right end when on as from the left end when off.
    return { track.getX() + (on ? 12.0f : 3.0f), track.getY() + 3.0f, 9.0f, 9.0f };
}

void AdvancedSettingsPanelLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto bounds = button.getBounds();
    const auto track = trackArea (bounds);
    const auto on = button.getToggleState();

    g.setGradientFill (juce::ColourGradient (SettingsPalette::trackFrom, track.getX(), track.getY(),
                                             SettingsPalette::trackTo, track.getX() + 24.0f, track.getY() + 15.0f,
                                             false));
    g.drawRoundedRectangle (track, 8.0f, 1.0f);
    // When off, no colour is set, so the thumb is filled with the track's gradient.
    if (on)
        g.setColour (SettingsPalette::thumbOn);
    g.fillEllipse (thumbArea (bounds, on));

    g.setColour (highlighted || on ? SettingsPalette::brightText : SettingsPalette::dimText);
    g.setFont (font);
    // The label starts 8 px past the 24 px track; text wider than 100 px is shortened with an
    // ellipsis.
    g.drawText (
        button.getButtonText(),
        juce::Rectangle<int> (juce::roundToInt (track.getX()) + 32, juce::roundToInt (track.getY()) - 4, 100, 25),
        juce::Justification::centredLeft, true);
}

void AdvancedSettingsPanelLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    g.setColour (highlighted || down ? SettingsPalette::brightText : SettingsPalette::dimText);
    g.setFont (font);
    // Draws a fixed "X" whatever text the button holds.
    g.drawText ("X", button.getLocalBounds(), juce::Justification::centred, true);
}
