/*
 * Paints a round button from back to front: shadow, outer disc, inner disc, sign. Sizes come from
 * the button's bounds less a 10 px margin, and one offset moves every layer down together. The
 * subclass only decides whether the sign gets its vertical bar.
 */
#include "gui/kit/buttons/ExtraSectionButtonLAF.h"

#include "gui/kit/KitAssets.h"

ExtraSectionButtonLAF::ExtraSectionButtonLAF()
    : lightShadow (KitAssets::picture (KitAssets::Picture::extraShadowLight)),
      darkShadow (KitAssets::picture (KitAssets::Picture::extraShadowDark))
{
}

void ExtraSectionButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    // Pressed wins over hovered.
    const auto o = down ? 3.0f : (highlighted ? 1.0f : 0.0f);

    const auto& shadow = darkMode ? darkShadow : lightShadow;
    if (shadow.isValid())
        g.drawImage (shadow, { 5.0f, 5.0f + o, juce::jmax (0.0f, w + 2.0f), juce::jmax (0.0f, h + 2.0f) },
                     juce::RectanglePlacement::centred);

    const auto s = juce::jmax (0.0f, w - 20.0f);
    const auto t = juce::jmax (0.0f, h - 20.0f);
    const auto cx = 10.0f + s / 2.0f;
    // The gradient's end points leave out o, so the shading stays put while the disc moves.
    g.setGradientFill (juce::ColourGradient (c1, cx, 10.0f, c2, cx, 10.0f + t, false));
    g.fillEllipse (10.0f, 10.0f + o, s, t);
    g.setGradientFill (juce::ColourGradient (c4, cx, 10.0f, c5, cx, 10.0f + t, false));
    g.fillEllipse (11.0f, 11.0f + o, juce::jmax (0.0f, s - 2.0f), juce::jmax (0.0f, t - 2.0f));

    g.setColour (c3);
    // Both bars take their length from s, so a plus has equal arms: a 40 px wide button gives s =
    // 20 and bars 6 px long.
    g.fillRect (cx - 0.15f * s, 10.0f + t / 2.0f - 1.0f + o, 0.3f * s, 2.0f);
    if (drawsVerticalBar())
        g.fillRect (cx - 1.0f, 10.0f + t / 2.0f - 0.15f * s + o, 2.0f, 0.3f * s);
}
