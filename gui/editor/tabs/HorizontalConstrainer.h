#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Keeps a dragged tab in its row: y never changes and x stays inside the area.
class HorizontalConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    std::function<juce::Rectangle<int>()> getAreaBounds, getItemBounds;
};
