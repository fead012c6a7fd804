/*
 * Turns a slider into a framed field in two steps. Callers first split the area with layout, then
 * hand the result to paint, which draws backdrop, name, value, arrows and frame in that order. No
 * state is kept between calls, so everything arrives as arguments.
 */
#include "gui/kit/time/BoxedFieldPainter.h"

BoxedFieldPainter::Layout BoxedFieldPainter::layout (float x, float y, float w, float h, bool valueBesideName,
                                                     float maxBoxWidth)
{
    // The half-pixel inset puts the 1 pixel frame on pixel centres, which keeps it crisp.
    const auto ax = x + 0.5f, ay = y + 0.5f, aw = juce::jmax (w - 1.0f, 0.0f), ah = juce::jmax (h - 1.0f, 0.0f);
    if (valueBesideName)
    {
        // With w 101 and maxBoxWidth 50, aw is 100: the box takes the right 50 and the name the
        // left 50.
        const auto bw = juce::jmin (aw, maxBoxWidth);
        return { { ax + aw - bw, ay, bw, ah }, { ax, ay, aw - bw, ah } };
    }
    const auto bh = juce::jmin (ah, 24.0f);
    return { { ax, ay, aw, bh }, { ax, ay + bh, aw, ah - bh } };
}

bool BoxedFieldPainter::isHot (const juce::Slider& slider)
{
    return slider.isMouseOverOrDragging();
}

void BoxedFieldPainter::paint (juce::Graphics& g, const Layout& l, const juce::Slider& slider, bool valueBesideName,
                               const juce::Image& backdrop, const juce::Drawable* arrows, juce::Colour textColour,
                               const juce::Font& font, const juce::String& valueText)
{
    g.setFont (font);
    const auto b = l.box;
    if (backdrop.isValid())
    {
        const auto grown = b.expanded (7.0f);
        const juce::Rectangle<float> area { std::trunc (grown.getX()), std::trunc (grown.getY()),
                                            juce::jmax (0.0f, std::trunc (grown.getWidth())),
                                            juce::jmax (0.0f, std::trunc (grown.getHeight())) };
        g.drawImage (backdrop, area, juce::RectanglePlacement::centred);
    }

    const auto hot = isHot (slider);
    // The cast selects the 0 to 255 overload of withAlpha; 0xCC is 80 percent.
    const auto text = hot ? textColour : textColour.withAlpha ((juce::uint8) 0xCC);
    g.setColour (text);
    g.drawText (slider.getName(), l.name, valueBesideName ? juce::Justification::topLeft : juce::Justification::centred,
                true);
    // Taking 10 off the right moves the centred text 5 to the left, away from the arrows.
    g.drawText (valueText, b.withWidth (juce::jmax (b.getWidth() - 10.0f, 0.0f)), juce::Justification::centred, true);

    if (arrows != nullptr)
    {
        const auto aw = juce::jmin (b.getWidth(), 17.0f);
        arrows->drawWithin (g, { b.getRight() - aw, b.getY() + 6.0f, aw, juce::jmax (b.getHeight() - 12.0f, 0.0f) },
                            juce::RectanglePlacement::centred, hot ? 1.0f : 0.5f);
    }

    g.setColour (hot ? textColour : textColour.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (b, 8.0f, 1.0f);
}
