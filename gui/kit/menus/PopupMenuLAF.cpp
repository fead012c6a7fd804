/*
 * Supplies the editor's popup menus with row colours, and leaves the row layout to drawMenuRow.
 */
#include "gui/kit/menus/PopupMenuLAF.h"

#include "gui/kit/CustomTypefaces.h"

PopupMenuLAF::PopupMenuLAF()
    : labelFont (getInterBoldFont().withHeight (12.0f))
{
}

void PopupMenuLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool isActive,
                                      bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                      const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // The style is built anew for each row, so changed colours apply from the next paint.
    // Highlighted text is a fixed light grey that does not follow textColour.
    drawMenuRow (g, area,
                 { backgroundColour, backgroundColour.brighter (0.3f), textColour.brighter (0.3f),
                   juce::Colours::lightgrey.brighter (0.2f), textColour.withMultipliedAlpha (0.4f),
                   MenuRowStyle::TickPlace::centredAtEdge, labelFont },
                 isActive, isHighlighted, isTicked, text);
}

void PopupMenuLAF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (backgroundColour);
}
