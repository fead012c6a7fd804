#pragma once

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/menus/MenuRowStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's combo box and its menu: a dark rounded body, the arrow at the left end (the
// bar's arrow buttons lie over its right end), rows in Inter Regular 12. Message thread only.
class PresetManagerComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    PresetManagerComboBoxLAF();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    // Its own holder of the shared typefaces, taken before the font.
    juce::SharedResourcePointer<CustomTypefaces> typefaces;
    juce::Colour backgroundColour { 0xFF1D2024 }, textColour { 0xFF717D8A };
    juce::Font labelFont;
};
