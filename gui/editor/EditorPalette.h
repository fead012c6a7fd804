/*
 * Chooses between dark and light colours and writes them into looks owned by the caller. Each
 * apply function sets the look's darkMode together with its colours, so a theme change has to call
 * it again for every look in use. Nothing is repainted here.
 */
#pragma once

#include "gui/kit/buttons/ExtraSectionButtonLAF.h"
#include "gui/kit/menus/PopupMenuLAF.h"
#include "gui/kit/tabs/ViewPortLAF.h"

// The colours the editor writes into its own looks and paints itself, dark and light side by side.
namespace EditorPalette
{
// Both values are ARGB, so the leading FF makes a colour opaque; leaving it out would make the
// colour fully transparent.
inline juce::Colour pick (bool dark, juce::uint32 darkColour, juce::uint32 lightColour)
{
    return juce::Colour (dark ? darkColour : lightColour);
}

inline juce::Colour mainAreaTop (bool dark) { return pick (dark, 0xFF454A52, 0xFFF0F6FF); }
inline juce::Colour mainAreaBottom (bool dark) { return pick (dark, 0xFF1D2126, 0xFFCCD5E0); }

inline void applyExtraSectionButton (ExtraSectionButtonLAF& look, bool dark)
{
    look.darkMode = dark;
    look.c1 = pick (dark, 0xFF929AA5, 0xFFFFFFFF);
    look.c2 = pick (dark, 0xFF1F2229, 0xFF949EAC);
    look.c3 = pick (dark, 0xFF929AA5, 0xFF646464);
    look.c4 = pick (dark, 0xFF434951, 0xFFE5EBF4);
    look.c5 = pick (dark, 0xFF212429, 0xFFCED6E0);
}

inline void applyViewport (ViewPortLAF& look, bool dark)
{
    look.darkMode = dark;
    look.c1 = pick (dark, 0xFF5C5C5C, 0xFFFFFFFF);
    look.c2 = pick (dark, 0xFF1F2225, 0xFF949EAC);
    look.c3 = pick (dark, 0xFF232628, 0xFF555D6A);
    look.c4 = pick (dark, 0xFF58606E, 0xFFE5EBF4);
    look.c5 = pick (dark, 0xFF3C424C, 0xFFCED6E0);
}

inline void applyPopupMenu (PopupMenuLAF& look, bool dark)
{
    look.darkMode = dark;
    look.backgroundColour = pick (dark, 0xFF1F2229, 0xFF2A303C);
    look.textColour = pick (dark, 0xFF929AA5, 0xFF8F9BAC);
    // The two highlight colours are the same in both modes and therefore bypass pick.
    look.highlight = juce::Colour (0xFF504B43);
    look.highlightedText = juce::Colour (0xFFBAA680);
}
} // namespace EditorPalette
