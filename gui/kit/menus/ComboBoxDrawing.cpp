/*
 * Stateless drawing shared by the combo box looks, which pass in their own colours and arrow
 * positions.
 */
#include "gui/kit/menus/ComboBoxDrawing.h"

namespace ComboBoxDrawing
{
void drawBody (juce::Graphics& g, int width, int height, juce::Colour background)
{
    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 4.0f);
}

void drawArrow (juce::Graphics& g, ArrowXs xs, int buttonY, int buttonH, juce::Colour colour, const juce::ComboBox& box)
{
    // The halving is in whole pixels, so odd heights round down. With buttonY = 0 and buttonH = 24
    // the corners sit at y = 12 and the tip at 16.
    const auto cy = static_cast<float> (buttonY + buttonH / 2);
    const auto ay = static_cast<float> (buttonY) + static_cast<float> (buttonH) / 1.5f;
    juce::Path arrow;
    arrow.addTriangle (xs.left, cy, xs.right, cy, xs.tip, ay);
    g.setColour (colour.withAlpha (box.isEnabled() ? 1.0f : 0.2f));
    g.fillPath (arrow);
}
} // namespace ComboBoxDrawing
