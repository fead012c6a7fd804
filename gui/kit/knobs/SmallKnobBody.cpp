/*
 * Draws a small knob's two discs and pointer in colours picked by paletteFor, so different looks
 * can share one body.
 */
#include "gui/kit/knobs/SmallKnobBody.h"

#include "gui/kit/knobs/KnobDrawing.h"

namespace SmallKnobBody
{
// A light knob in the dark theme gets the dark discs; between the dark-disc cases just the pointer
// colour varies.
Palette paletteFor (bool lightKnob, bool dark)
{
    if (lightKnob && ! dark)
        return { juce::Colour (0xFFFFFFFF), juce::Colour (0xFF949EAC), juce::Colour (0xFFE5EBF4),
                 juce::Colour (0xFFCED6E0), juce::Colour (0xFF555D6A) };
    return { juce::Colour (0xFFBFC8D4), juce::Colour (0xFF1F2229), juce::Colour (0xFF555D6A), juce::Colour (0xFF1F2229),
             juce::Colour (dark ? 0xFF929AA5 : 0xFFCED6E0) };
}

void draw (juce::Graphics& g, juce::Rectangle<float> area, float angle, const Palette& p, Offsets offsets,
           juce::ColourGradient& scratch)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto s = juce::jmin (w, h) / 192.73f;
    // Chooses whether the 3-unit inset scales with the knob or stays in pixels; at full design
    // size both give the same result.
    const auto u = offsets == Offsets::designUnits ? s : 1.0f;
    const auto d = juce::jmax (116.0f * s, 0.0f);
    const auto d1 = juce::jmax (d - 6.0f * u, 0.0f);
    const juce::Rectangle<float> outer { x + (w - d) / 2.0f + 3.0f * u, y + (h - d) / 2.0f - 20.0f * s + 3.0f * u, d1,
                                         d1 };
    KnobDrawing::fillDisc (g, outer, outer, p.outerTop, p.outerBottom, scratch);

    // The 0.3-pixel inset on each side is fixed, whereas the cap's further 2 units scale.
    const auto d2 = juce::jmax (d1 - 0.6f, 0.0f);
    const juce::Rectangle<float> inner { outer.getX() + 0.3f, outer.getY() + 0.3f, d2, d2 };
    KnobDrawing::fillDisc (g, inner.reduced (2.0f * s), inner, p.innerTop, p.innerBottom, scratch);
    KnobDrawing::fillPointer (g, inner.getCentre(), d2 / 2.0f, 1.76f, 4.75f, 1.2f, angle, p.pointer);
}
} // namespace SmallKnobBody
