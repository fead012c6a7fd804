#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours of the settings popups, the same in both themes.
namespace SettingsPalette
{
inline const juce::Colour popupBackground { 0xE61A1D21 };
inline const juce::Colour outline { 0xB2D8DCE3 };
inline const juce::Colour brightText { 0xFFD8DCE3 };
inline const juce::Colour dimText { 0xFFB4B7BD };
inline const juce::Colour trackFrom { 0xFF9FA8B5 }, trackTo { 0xFFD8DCE3 };
inline const juce::Colour thumbOn { 0xFFD35500 };
} // namespace SettingsPalette
