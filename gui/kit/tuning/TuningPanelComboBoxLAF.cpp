/*
 * Draws choice boxes and their list rows in flat colours, and swaps a long choice name for a short
 * one only while painting. The label keeps the full name as its text, and drawLabel uses that text
 * as the key into shortNames. positionComboBoxText stores the colour and font on the label, and
 * drawLabel reads them back when it paints, so the two methods work as a pair. closedText does the
 * same lookup without drawing.
 */
#include "gui/kit/tuning/TuningPanelComboBoxLAF.h"

#include "gui/kit/CustomTypefaces.h"

TuningPanelComboBoxLAF::TuningPanelComboBoxLAF()
    : font (getInterRegularFont().withHeight (12.0f))
{
}

juce::String TuningPanelComboBoxLAF::closedText (const juce::String& choice) const
{
    // A missing key gives an empty string, so an entry with an empty short name counts as no
    // entry.
    const auto shortName = shortNames.getValue (choice, {});
    return shortName.isNotEmpty() ? shortName : choice;
}

void TuningPanelComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                           int buttonW, int buttonH, juce::ComboBox& box)
{
    g.setColour (boxColour);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 4.0f);

    const auto cx = static_cast<float> (buttonX + buttonW / 2);
    const auto my = static_cast<float> (buttonY + buttonH / 2);
    juce::Path arrow;
    // The arrow sits left of the button's centre. A button at x 70, 30 wide and 24 high from y 0,
    // has its centre at 85: the top edge runs from 75 to 83 at y 12 and the tip is at 79, y 16.
    arrow.addTriangle (cx - 10.0f, my, cx - 2.0f, my, cx - 6.0f,
                       static_cast<float> (buttonY) + static_cast<float> (buttonH) / 1.5f);
    g.setColour (textColour.withAlpha (box.isEnabled() ? 1.0f : 0.2f));
    g.fillPath (arrow);
}

void TuningPanelComboBoxLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text starts 10 pixels in and ends 20 before the right edge, clear of the arrow: a
    // 100-pixel box gives it 10 to 80.
    label.setBounds (10, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setColour (juce::Label::textColourId, textColour);
    label.setFont (font);
}

void TuningPanelComboBoxLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto shortName = shortNames.getValue (label.getText(), {});
    // Labels outside a combo box, labels being edited and choices without a short name keep the
    // standard drawing.
    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) == nullptr || label.isBeingEdited()
        || shortName.isEmpty())
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // The framework's label drawing with the short name as its text.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto labelFont = getLabelFont (label);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (labelFont);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // The line limit is how many font heights fit the text area, but at least one: 20 pixels at
    // height 12 gives one line.
    g.drawFittedText (
        shortName, textArea, label.getJustificationType(),
        juce::jmax (1, static_cast<int> (static_cast<float> (textArea.getHeight()) / labelFont.getHeight())),
        label.getMinimumHorizontalScale());
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

void TuningPanelComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                                bool isActive, bool isHighlighted, bool isTicked, bool,
                                                const juce::String& text, const juce::String&, const juce::Drawable*,
                                                const juce::Colour*)
{
    g.setColour (boxColour);
    g.fillRect (area);

    const auto x = static_cast<float> (area.getX() + 1);
    const auto y = static_cast<float> (area.getY() + 1);
    const auto w = static_cast<float> (juce::jmax (0, area.getWidth() - 2));
    const auto h = static_cast<float> (juce::jmax (0, area.getHeight() - 2));
    if (isActive)
    {
        // The highlight is inset by one pixel, so the fill above stays visible as a border round
        // it.
        g.setColour (isHighlighted ? boxColour.brighter (0.3f) : boxColour);
        g.fillRect (x, y, w, h);
    }

    const auto colour = isHighlighted ? juce::Colour (0xFFD3D3D3).brighter (0.2f)
                                      : (isActive ? textColour.brighter (0.3f) : textColour.withAlpha (0.4f));
    // The margin is a twentieth of the row up to 5 pixels. A row 200 wide has w 198, m 5 and
    // rWidth 188; the tick takes the start of the 15-pixel gap and the text gets 188 - 15 - 3 =
    // 170. The limits keep every width at zero or more in a very narrow row.
    const auto m = juce::jmin (static_cast<float> (area.getWidth()) / 20.0f, 5.0f);
    const auto rWidth = juce::jmax (0.0f, w - 2.0f * m);
    const auto gap = juce::jmin (rWidth, 15.0f);
    g.setColour (colour);
    if (isTicked)
        g.fillEllipse (x + m, y + h / 2.0f - 2.5f, 5.0f, 5.0f);

    g.setFont (font.withHeight (12.0f));
    g.drawText (
        text, juce::Rectangle<float> (x + m + gap, y, rWidth - gap - juce::jmin (rWidth - gap, 3.0f), h).toNearestInt(),
        juce::Justification::centredLeft, true);
}
