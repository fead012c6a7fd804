#pragma once

#include "gui/kit/KitAssets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The four colourings of a knob's tick ring, made once from one drawing filled #BFC8D4:
// the whole scale and the part up to the value, for each theme. Message thread only.
class TickScales
{
public:
    explicit TickScales (KitAssets::Vector ring);

    // Whole scale fitted into area: #BFC8D4 light, #5B6067 dark.
    void drawWhole (juce::Graphics&, juce::Rectangle<float> area, bool dark) const;

    // Value part fitted into area (#555D6A light, #BFC8D4 dark), clipped to the pie of pieBounds
    // from startAngle to angle.
    void drawValue (juce::Graphics&, juce::Rectangle<float> area, bool dark, juce::Rectangle<float> pieBounds,
                    float startAngle, float angle) const;

    static constexpr juce::uint32 ringColour = 0xFFBFC8D4, lightValue = 0xFF555D6A, darkWhole = 0xFF5B6067;

    // 0 light whole, 1 light value, 2 dark value, 3 dark whole.
    std::array<std::unique_ptr<juce::Drawable>, 4> copies;
};
