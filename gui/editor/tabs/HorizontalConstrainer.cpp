/*
 * Corrects each proposed drag position before it is applied; without both callbacks only y is
 * held.
 */
#include "gui/editor/tabs/HorizontalConstrainer.h"

void HorizontalConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    bounds.setY (previousBounds.getY());
    if (getAreaBounds == nullptr || getItemBounds == nullptr)
        return;

    const auto area = getAreaBounds();
    const auto item = getItemBounds();
    const auto lowest = area.getX();
    // The left edge may go no further than this: an area from 0 to 1000 and a 200 wide item give
    // 800.
    const auto highest = area.getRight() - item.getWidth();
    if (bounds.getX() < lowest)
        bounds.setX (lowest);
    else if (bounds.getX() > highest)
        bounds.setX (highest);
}
