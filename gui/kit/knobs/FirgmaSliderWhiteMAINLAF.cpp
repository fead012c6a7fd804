/*
 * Paints a rotary knob with its own drawing steps instead of the shared helpers. The constructor
 * prepares four coloured copies of one scale, a lit and an unlit one for each theme, so drawing
 * just picks a pair and clips the lit copy to the wedge up to the pointer. The caption, bezel
 * picture, face and pointer follow in that order, each over the last. setDarkMode swaps the bezel
 * and the six colours, and the scales are chosen from the flag while drawing.
 */
#include "gui/kit/knobs/FirgmaSliderWhiteMAINLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

namespace
{
const juce::Colour scaleColour { 0xFFBFC8D4 };

// Returns a separately owned drawable, so recolouring one scale leaves the others alone. The
// result is null when the picture is missing, which drawFitted tolerates. The swap matches
// scaleColour exactly, so marks of another shade would keep their colour.
std::unique_ptr<juce::Drawable> scaleIn (juce::Colour colour)
{
    auto scale = KitAssets::vector (KitAssets::Vector::mixScale);
    if (scale != nullptr && colour != scaleColour)
        scale->replaceColour (scaleColour, colour);
    return scale;
}

void drawFitted (juce::Graphics& g, const juce::Drawable* drawable, juce::Rectangle<float> area)
{
    if (drawable != nullptr)
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

FirgmaSliderWhiteMAINLAF::FirgmaSliderWhiteMAINLAF()
    : lightKnob (KitAssets::picture (KitAssets::Picture::mixKnobLight)),
      darkKnob (KitAssets::picture (KitAssets::Picture::mixKnobDark)),
      scaleLightUnlit (scaleIn (scaleColour)),
      scaleLightLit (scaleIn (juce::Colour (0xFF555D6A))),
      scaleDarkLit (scaleIn (scaleColour)),
      scaleDarkUnlit (scaleIn (juce::Colour (0xFF5B6067))),
      font (getBaiJamjureeBoldFont().withHeight (11.0f))
{
    // Assigned in the body because currentKnob is declared before lightKnob: in the initialiser
    // list it would copy an image not yet constructed.
    currentKnob = lightKnob;
}

// c1 and c2 shade the rim from top to bottom, c4 and c5 the cap, c3 fills the pointer and c6 the
// caption.
void FirgmaSliderWhiteMAINLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    currentKnob = dark ? darkKnob : lightKnob;
    c1 = juce::Colour (dark ? 0xFF929AA5 : 0xFFF2F8FF);
    c2 = juce::Colour (dark ? 0xFF1F2229 : 0xFF949EAC);
    c3 = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    c4 = juce::Colour (dark ? 0xFF434951 : 0xFFE5EBF4);
    c5 = juce::Colour (dark ? 0xFF212429 : 0xFFCED6E0);
    c6 = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
}

// The value is not converted from the slider's range, so the slider itself must count in percent.
// The cast drops the fraction: 49.9 reads "49%".
juce::String FirgmaSliderWhiteMAINLAF::captionFor (double value, bool held, const juce::String& name)
{
    return held ? juce::String (static_cast<int> (value)) + "%" : name;
}

void FirgmaSliderWhiteMAINLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float proportion,
                                                 float startAngle, float endAngle, juce::Slider& slider)
{
    const auto x = static_cast<float> (xi);
    const auto y = static_cast<float> (yi);
    const auto w = static_cast<float> (wi);
    const auto h = static_cast<float> (hi);
    const auto k = juce::jmin (w, h) / 192.73f;
    const auto angle = startAngle + proportion * (endAngle - startAngle);

    const juce::Rectangle<float> scaleArea (x + 22.0f * k, y - 8.0f * k, juce::jmax (0.0f, w - 44.0f * k),
                                            juce::jmax (0.0f, h - 44.0f * k));
    drawFitted (g, darkMode ? scaleDarkUnlit.get() : scaleLightUnlit.get(), scaleArea);
    {
        // The saved state ends the wedge clip with this block; otherwise the caption and the knob
        // would be cut to the wedge too. Both scales use the same box, so lit marks fall exactly
        // on unlit ones.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path lit;
        lit.addPieSegment ({ x, y - 20.0f * k, w, h }, startAngle, angle, 0.0f);
        g.reduceClipRegion (lit);
        drawFitted (g, darkMode ? scaleDarkLit.get() : scaleLightLit.get(), scaleArea);
    }

    g.setColour (c6);
    g.setFont (font.withHeight (11.0f));
    // The box begins behind the face, but the text is centred at 0.775 of the height: 149.4 in a
    // 192.73-pixel square, below the face's end at 134.4.
    g.drawText (captionFor (slider.getValue(), slider.isMouseButtonDown(), slider.getName()),
                juce::Rectangle<float> (x, y + 0.55f * h, w, juce::jmax (0.0f, 0.45f * h)),
                juce::Justification::centred, true);

    if (currentKnob.isValid())
    {
        const auto knobArea =
            darkMode ? juce::Rectangle<float> (x + 12.0f * k, y - k, juce::jmax (0.0f, w - 24.0f * k),
                                               juce::jmax (0.0f, h - 24.0f * k))
                     : juce::Rectangle<float> (x + 5.0f * k, y + 13.0f * k, juce::jmax (0.0f, w - 10.0f * k),
                                               juce::jmax (0.0f, h - 10.0f * k));
        g.drawImage (currentKnob, knobArea, juce::RectanglePlacement::centred);
    }

    const auto d = 116.0f * k;
    const auto fx = x + (w - d) / 2.0f;
    const auto fy = y + (h - d) / 2.0f - 20.0f * k;
    g.setGradientFill (juce::ColourGradient (c1, 0.0f, fy, c2, 0.0f, fy + d, false));
    g.fillEllipse (fx, fy, d, d);

    const auto e = d + k;
    // At full design size e is 117 and the cap 113; set 1.5 in from the face's 116, it leaves an
    // even rim of 1.5.
    const auto cap = juce::jmax (0.0f, e - 4.0f * k);
    g.setGradientFill (juce::ColourGradient (c4, 0.0f, fy - 0.5f * k, c5, 0.0f, fy - 0.5f * k + e, false));
    g.fillEllipse (fx + 1.5f * k, fy + 1.5f * k, cap, cap);

    const auto radius = e / 2.0f;
    juce::Path pointer;
    pointer.addRoundedRectangle (-0.04f * radius, -0.85f * radius, 4.52f, 8.29f, 2.0f);
    // Rotation comes first, while the origin is still the pivot; the move then puts that pivot on
    // the face's centre.
    pointer.applyTransform (
        juce::AffineTransform::rotation (angle).translated (fx - 0.5f * k + radius, fy - 0.5f * k + radius));
    g.setColour (c3);
    g.fillPath (pointer);
}
