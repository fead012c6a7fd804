/*
 * Paints one popup menu row from a style record. The tick and the text box derive from the same
 * inset and margin, so they stay aligned at any row width.
 */
#include "gui/kit/menus/MenuRowStyle.h"

namespace
{
juce::Rectangle<int> innerRow (juce::Rectangle<int> area)
{
    return { area.getX() + 1, area.getY() + 1, juce::jmax (area.getWidth() - 2, 0),
             juce::jmax (area.getHeight() - 2, 0) };
}

int marginOf (juce::Rectangle<int> area)
{
    // A twentieth of the width in whole pixels, at most 5: a 60 px row gets 3, and rows from 100
    // px up get 5.
    return juce::jmin (area.getWidth() / 20, 5);
}
} // namespace

juce::Rectangle<int> menuRowTextBox (juce::Rectangle<int> area)
{
    const auto r = innerRow (area);
    const auto m = marginOf (area);
    const auto rx = r.getX() + m;
    const auto rw = juce::jmax (r.getWidth() - 2 * m, 0);
    // Indent and right gap are each limited to the width left, so a narrow row ends at width 0,
    // not below. A 120 x 20 row at the origin gives rx = 6 and rw = 108, then a text box at x =
    // 21, 90 px wide.
    const auto indent = juce::jmin (rw, 15);
    const auto rest = rw - indent;
    return { rx + indent, r.getY(), rest - juce::jmin (rest, 3), r.getHeight() };
}

void drawMenuRow (juce::Graphics& g, juce::Rectangle<int> area, const MenuRowStyle& style, bool isActive,
                  bool isHighlighted, bool isTicked, const juce::String& text)
{
    g.setColour (style.background);
    g.fillRect (area);

    const auto r = innerRow (area);
    auto colour = style.inactiveText;
    if (isActive)
    {
        g.setColour (isHighlighted ? style.highlightedFill : style.background);
        // Fills only the inner row, so a highlight keeps a 1 px rim of background around it.
        g.fillRect (r);
        colour = style.activeText;
    }
    // Comes after the active test so that it wins; an inactive row under the mouse changes its
    // text colour but not its fill.
    if (isHighlighted)
        colour = style.highlightedText;

    g.setColour (colour);
    g.setFont (style.font);

    if (isTicked)
    {
        const auto rx = static_cast<float> (r.getX() + marginOf (area));
        const auto rowY = static_cast<float> (r.getY());
        // Takes off half the 5 px dot: a 20 px row at y = 0 puts the dot's top at 7.5 and its
        // centre at 10.
        const auto middle = rowY + static_cast<float> (r.getHeight()) / 2.0f - 2.5f;
        switch (style.tick)
        {
            case MenuRowStyle::TickPlace::fixedBelowTop:
                g.fillEllipse (rx + 2.0f, rowY + 10.0f, 5.0f, 5.0f);
                break;
            case MenuRowStyle::TickPlace::centredInRow:
                g.fillEllipse (rx + 2.0f, middle, 5.0f, 5.0f);
                break;
            case MenuRowStyle::TickPlace::centredAtEdge:
                g.fillEllipse (rx, middle, 5.0f, 5.0f);
                break;
        }
    }

    const auto box = menuRowTextBox (area);
    if (box.getWidth() > 0 && box.getHeight() > 0)
        g.drawFittedText (text, box, juce::Justification::centredLeft, 1, 0.0f);
}
