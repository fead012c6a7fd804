/*
 * Draws a toggle as one ring or two overlapping rings with the button's name beneath, in the
 * colour that setDarkMode stored for the theme.
 */
#include "gui/kit/buttons/DelayPingPongButtonLAF.h"

#include "gui/kit/CustomTypefaces.h"

DelayPingPongButtonLAF::DelayPingPongButtonLAF()
    : font (getInterSemiBoldFont().withHeight (9.0f))
{
}

void DelayPingPongButtonLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    mainColour = juce::Colour (dark ? 0xFF949EAC : 0xFF4C596A);
}

void DelayPingPongButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto k = h / 2.0f;
    const auto on = button.getToggleState();
    // A disabled button keeps its ring count and is only drawn at the lower alpha.
    g.setColour (on && button.isEnabled() ? mainColour : mainColour.withAlpha ((juce::uint8) 0xCC));
    if (on)
    {
        g.drawEllipse (w / 2.0f - 9.0f, k / 2.0f + 5.0f, 10.0f, 10.0f, 2.0f);
        g.drawEllipse (w / 2.0f - 2.0f, k / 2.0f + 5.0f, 10.0f, 10.0f, 2.0f);
    }
    else
    {
        g.drawEllipse (w / 2.0f - 5.0f, k / 2.0f + 5.0f, 10.0f, 10.0f, 2.0f);
    }
    g.setFont (font.withHeight (9.0f));
    // The name box starts at k + 5: with h = 40 the rings span y 15 to 25 and the text 25 to 40.
    g.drawText (button.getName(), juce::Rectangle<float> (0.0f, k + 5.0f, w, juce::jmax (h - k - 5.0f, 0.0f)),
                juce::Justification::centred, true);
}
