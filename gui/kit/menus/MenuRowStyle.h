#pragma once

#include <juce_graphics/juce_graphics.h>

// One text row of the kit's popup menus, as the combo-box and menu looks draw it. The looks
// differ only in this data.
struct MenuRowStyle
{
    enum class TickPlace
    {
        fixedBelowTop, // a dot 10 px below the row's top, 2 px in
        centredInRow,  // vertically centred, 2 px in
        centredAtEdge  // vertically centred, at the text margin
    };

    juce::Colour background, highlightedFill, activeText, highlightedText, inactiveText;
    TickPlace tick;
    juce::Font font;
};

// Draws the row into area: the background, the row fill of an active row, the tick dot and the
// text on one line, left-aligned. Separators, sub-menu arrows, shortcuts and icons are not drawn.
void drawMenuRow (juce::Graphics& g, juce::Rectangle<int> area, const MenuRowStyle& style, bool isActive,
                  bool isHighlighted, bool isTicked, const juce::String& text);

// The box drawMenuRow draws the text into, for a row area.
juce::Rectangle<int> menuRowTextBox (juce::Rectangle<int> area);
