#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's size index (the stored "editorSize", 1 to 7) and what it means.
namespace EditorScale
{
inline constexpr int numSizes = 7;

// 0.8, 0.9, 1.0, 1.1, 1.2, 1.5 or 2.0 for the whole indexes 1 to 7; 1.0 for anything else.
float scaleForIndex (float index) noexcept;

// The size item an index selects: the index truncated to a whole number when that is 1 to 7,
// else 0 (no item).
int itemForIndex (float index) noexcept;

// "Size: 80%" to "Size: 200%" for item ids 1 to 7.
juce::String itemText (int itemId);

// Fills a size combo box with the seven items.
void addItems (juce::ComboBox& box);
} // namespace EditorScale
