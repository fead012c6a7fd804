#pragma once

#include "gui/kit/menus/MenuRowStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Popup menus of the editor (the Add Tab menu): rows in Inter Bold 12. Its owner writes the
// flag and the four colours on every theme change. Message thread only.
class PopupMenuLAF : public juce::LookAndFeel_V4
{
public:
    PopupMenuLAF();

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // The menu's frame around the rows takes the row background.
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    bool darkMode = true;
    juce::Colour backgroundColour { 0xFF2A303C }, textColour { 0xFF8F9BAC }, highlight { 0xFF504B43 },
        highlightedText { 0xFFBAA680 };
    juce::Font labelFont;
};
