/*
 * Draws the preset combo box with its arrow at the left, places the label between that arrow and
 * the space kept at the right, and paints the menu rows through the shared row helper.
 */
#include "gui/kit/menus/PresetManagerComboBoxLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/menus/ComboBoxDrawing.h"

// Members are initialised in declaration order, so typefaces must stay declared before labelFont,
// which reads a face from it here.
PresetManagerComboBoxLAF::PresetManagerComboBoxLAF()
    : labelFont (fontOnTypeface (typefaces->interRegular, 12.0f))
{
    setColour (juce::PopupMenu::backgroundColourId, backgroundColour);
}

void PresetManagerComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int buttonY, int,
                                             int buttonH, juce::ComboBox& box)
{
    ComboBoxDrawing::drawBody (g, width, height, backgroundColour);
    ComboBoxDrawing::drawArrow (g, { 10.0f, 18.0f, 14.0f }, buttonY, buttonH, textColour, box);
}

void PresetManagerComboBoxLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    labelFont.setHeight (12.0f);
    // Starts 7 px after the arrow and leaves 50 px free at the right: in a 200 px box the text
    // runs from x = 25 to 150.
    label.setBounds (25, 1, box.getWidth() - 75, box.getHeight() - 2);
    label.setColour (juce::Label::textColourId, textColour);
    label.setFont (labelFont);
}

void PresetManagerComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                                  bool isActive, bool isHighlighted, bool isTicked, bool,
                                                  const juce::String& text, const juce::String&, const juce::Drawable*,
                                                  const juce::Colour*)
{
    labelFont.setHeight (12.0f);
    const auto lifted = textColour.brighter (0.2f);
    // This tick keeps its distance from the row's top whatever the height, so it is vertically
    // centred only in a 27 px row.
    drawMenuRow (g, area,
                 { backgroundColour, backgroundColour.withBrightness (0.2f), lifted, lifted,
                   textColour.withMultipliedAlpha (0.4f), MenuRowStyle::TickPlace::fixedBelowTop, labelFont },
                 isActive, isHighlighted, isTicked, text);
}
