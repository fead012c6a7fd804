/*
 * Makes every recoloured copy of the tick ring in the constructor, so that painting only picks a
 * copy by theme and, for the value part, clips it to a pie.
 */
#include "gui/kit/knobs/TickScales.h"

TickScales::TickScales (KitAssets::Vector ring)
{
    // Slot order must match the indices the draw methods use: 0 and 3 for the whole scale, 1 and 2
    // for the value part.
    const juce::uint32 colours[] = { ringColour, lightValue, ringColour, darkWhole };
    for (size_t i = 0; i < copies.size(); ++i)
    {
        copies[i] = KitAssets::vector (ring);
        // A null drawing stays in its slot, and both draw methods skip it.
        if (copies[i] != nullptr && colours[i] != ringColour)
            copies[i]->replaceColour (juce::Colour (ringColour), juce::Colour (colours[i]));
    }
}

void TickScales::drawWhole (juce::Graphics& g, juce::Rectangle<float> area, bool dark) const
{
    if (const auto& d = copies[dark ? 3 : 0])
        d->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void TickScales::drawValue (juce::Graphics& g, juce::Rectangle<float> area, bool dark, juce::Rectangle<float> pieBounds,
                            float startAngle, float angle) const
{
    const auto& d = copies[dark ? 2 : 1];
    if (d == nullptr || ! (angle > startAngle))
        return; // an empty pie: no value ticks
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path pie;
    pie.addPieSegment (pieBounds, startAngle, angle, 0.0f);
    g.reduceClipRegion (pie);
    d->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
