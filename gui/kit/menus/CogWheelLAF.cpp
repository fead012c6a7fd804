/*
 * Paints the entire button in one pass: a gear outline over a faint shadow, then the caption.
 * stateColour supplies the one colour both use, and gearPath the outline, sized from the button's
 * bounds.
 */
#include "gui/kit/menus/CogWheelLAF.h"

#include "gui/kit/CustomTypefaces.h"

CogWheelLAF::CogWheelLAF()
    : labelFont (getBaiJamjureeBoldFont().withHeight (11.0f).withExtraKerningFactor (0.05f))
{
}

// The disabled state is tested first, so hovering over a disabled button does not brighten it.
juce::Colour CogWheelLAF::stateColour (bool enabled, bool overOrDown) const
{
    if (! enabled)
        return iconColour.withAlpha ((juce::uint8) 0x99);
    return overOrDown ? iconColour : iconColour.withAlpha ((juce::uint8) 0xCC);
}

juce::Path CogWheelLAF::gearPath (juce::Rectangle<float> square)
{
    const auto cx = square.getCentreX();
    const auto cy = square.getCentreY();
    const auto radius = juce::jmin (square.getWidth(), square.getHeight()) / 2.0f;
    // Sets how far the teeth cut in: a radius of 10 gives a depth of 2, so the outline swings
    // between radii 8 and 10.
    const auto depth = juce::jlimit (0.01f, 0.45f, 0.2f) * radius;
    const auto inner = radius - depth;

    juce::Path gear;
    constexpr int steps = 256;
    for (int i = 0; i <= steps; ++i)
    {
        const auto a = static_cast<float> (i) / static_cast<float> (steps) * juce::MathConstants<float>::twoPi;
        // Eight sine periods in one turn make the eight teeth, each drawn with 32 of the 256
        // steps.
        const auto r = (std::sin (8.0f * a) * 0.5f + 0.5f) * depth + inner;
        const juce::Point<float> p { cx + std::cos (a) * r, cy + std::sin (a) * r };
        if (i == 0)
            gear.startNewSubPath (p);
        else
            gear.lineTo (p);
    }
    gear.closeSubPath();
    const auto hole = juce::jlimit (0.05f, 0.9f, 0.34f) * radius;
    gear.addEllipse (cx - hole, cy - hole, 2.0f * hole, 2.0f * hole);
    return gear;
}

void CogWheelLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                        bool down)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    const auto s = juce::jmin (w, 28.0f);
    const auto d = juce::jmin (h, s);
    // Takes 13 px off the fitted size, 6.5 px a side, and stops at zero for small buttons. A 100 x
    // 30 button gives s = d = 28 and a 15 px square at (78.5, 7.5), centred 14 px from the right
    // edge.
    const auto side = juce::jmax (juce::jmax (d - 12.0f, 0.0f) - 1.0f, 0.0f);
    const juce::Rectangle<float> square (w - s / 2.0f - d / 2.0f + 6.5f, h / 2.0f - d / 2.0f + 6.5f, side, side);

    const auto colour = stateColour (button.isEnabled(), highlighted || down || button.isOver() || button.isDown());
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto gear = gearPath (square);

    // The shadow goes first, a quarter pixel lower, so the gear's own stroke covers most of it.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.strokePath (gear, stroke, juce::AffineTransform::translation (0.0f, 0.25f));
    // This colour stays set for the caption below as well.
    g.setColour (colour);
    g.strokePath (gear, stroke);

    g.setFont (labelFont.withHeight (11.0f));
    g.drawText (button.getButtonText(), juce::Rectangle<float> (0.0f, 0.0f, juce::jmin (w, 72.0f), h),
                juce::Justification::centredLeft, true);
}
