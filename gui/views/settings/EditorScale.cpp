#include "gui/views/settings/EditorScale.h"

namespace
{
constexpr float scales[EditorScale::numSizes] = { 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.5f, 2.0f };
constexpr int percents[EditorScale::numSizes] = { 80, 90, 100, 110, 120, 150, 200 };
} // namespace

namespace EditorScale
{
float scaleForIndex (float index) noexcept
{
    for (int i = 0; i < numSizes; ++i)
        if (index == static_cast<float> (i + 1))
            return scales[i];
    return 1.0f;
}

int itemForIndex (float index) noexcept
{
    // The range test comes first: it also turns away NaN, and the cast then stays in range.
    if (! (index >= 1.0f && index < static_cast<float> (numSizes + 1)))
        return 0;
    return static_cast<int> (index);
}

juce::String itemText (int itemId)
{
    if (itemId < 1 || itemId > numSizes)
        return {};
    return "Size: " + juce::String (percents[itemId - 1]) + "%";
}

void addItems (juce::ComboBox& box)
{
    for (int id = 1; id <= numSizes; ++id)
        box.addItem (itemText (id), id);
}
} // namespace EditorScale
