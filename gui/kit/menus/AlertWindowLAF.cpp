/*
 * Paints confirmation dialogs in fixed colours: first the box and its frame, then the text already
 * laid out by the window, while the buttons draw their own background and caption. One message
 * font serves both the body text and the button captions, whatever the button's height.
 */
#include "gui/kit/menus/AlertWindowLAF.h"

#include "gui/kit/CustomTypefaces.h"

namespace
{
const juce::Colour boxColour { 0xFF242936 };
} // namespace

AlertWindowLAF::AlertWindowLAF()
    : messageFont (getInterBoldFont().withHeight (12.0f)),
      titleFont (getInterBoldFont().withHeight (16.0f))
{
    // The window puts this colour into its text layout, which draws with its own colours, so
    // setting a colour on the Graphics in drawAlertBox would not change the text.
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xFFD8DCE3));
}

void AlertWindowLAF::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& layout)
{
    const auto width = window.getWidth();
    const auto height = window.getHeight();
    g.setColour (boxColour);
    g.fillRect (0, 0, width, height);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    // drawRect grows inwards, so the 3 px frame leaves a 1 px rim of the box colour outside it.
    // The size limits keep tiny windows from giving negative sizes.
    g.drawRect (juce::Rectangle<int> (1, 1, juce::jmax (width - 2, 0), juce::jmax (height - 2, 0)), 3);

    layout.draw (g, juce::Rectangle<int> (textArea.getX() + 30, textArea.getY() + 10,
                                          juce::jmax (textArea.getWidth() - 60, 0),
                                          juce::jmax (textArea.getHeight() - 20, 0))
                        .toFloat());
}

void AlertWindowLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                           bool down)
{
    // The 2 px outline is centred on this edge and reaches 1 px outside it; without the inset, the
    // button's bounds would clip it.
    const juce::Rectangle<float> area (2.0f, 2.0f, juce::jmax ((float) button.getWidth() - 4.0f, 0.0f),
                                       juce::jmax ((float) button.getHeight() - 4.0f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 0xB2 : 0x4C)));
    g.drawRoundedRectangle (area, 4.0f, 2.0f);
}

void AlertWindowLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    g.setColour (highlighted ? juce::Colour (0xFFF5F5F5) : juce::Colours::white.withAlpha ((juce::uint8) 0xD9));
    g.setFont (messageFont);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
