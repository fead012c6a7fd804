/*
 * Draws a combo box with its arrow at the right end, places its text label and paints its menu
 * rows. The box and rows go through the shared helpers, and all three parts take their colours
 * from the same two members.
 */
#include "gui/kit/menus/GeneralComboBoxLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/menus/ComboBoxDrawing.h"

GeneralComboBoxLAF::GeneralComboBoxLAF()
    : labelFont (getInterRegularFont().withHeight (12.0f))
{
    // This stores a copy: a later change to backgroundColour reaches the body and the rows, but
    // not this colour until it is set again.
    setColour (juce::PopupMenu::backgroundColourId, backgroundColour);
}

void GeneralComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int buttonY, int,
                                       int buttonH, juce::ComboBox& box)
{
    labelFont.setHeight (12.0f);
    ComboBoxDrawing::drawBody (g, width, height, backgroundColour);
    const auto w = static_cast<float> (width);
    // The corners are given right one first, which makes no difference to a filled triangle: at
    // width 100 they are x = 90 and 82, with the tip at 86.
    ComboBoxDrawing::drawArrow (g, { w - 10.0f, w - 18.0f, w - 14.0f }, buttonY, buttonH, textColour, box);
}

void GeneralComboBoxLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    labelFont.setHeight (12.0f);
    // The label ends 20 px from the right edge, 2 px short of the arrow, so long text cannot run
    // under it.
    label.setBounds (10, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setColour (juce::Label::textColourId, textColour);
    label.setFont (labelFont);
}

void GeneralComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool isActive,
                                            bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                            const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    labelFont.setHeight (12.0f);
    const auto lifted = textColour.brighter (0.2f);
    drawMenuRow (g, area,
                 { backgroundColour, backgroundColour.withBrightness (0.2f), lifted, lifted,
                   textColour.withMultipliedAlpha (0.4f), MenuRowStyle::TickPlace::centredInRow, labelFont },
                 isActive, isHighlighted, isTicked, text);
}
