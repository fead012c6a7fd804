/*
 * Paints a rotary knob from back to front: tick ring, caption, shadow, two gradient discs and the
 * pointer. Lengths are mostly in design units multiplied by s, the shorter side over 192.73, so
 * the knob keeps its proportions, while the text and pointer sizes stay in pixels. setDarkMode
 * copies one palette and one shadow into the members that drawRotarySlider reads, so flag, colours
 * and shadow should change together through it.
 */
#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/SliderValueText.h"
#include "gui/kit/knobs/KnobDrawing.h"

namespace
{
struct Palette
{
    juce::uint32 knobTop, knobBottom, pointer, capTop, capBottom, text;
};
constexpr Palette lightPalette { 0xFFF2F8FF, 0xFF949EAC, 0xFF555D6A, 0xFFE5EBF4, 0xFFCED6E0, 0xFF555D6A };
constexpr Palette darkPalette { 0xFF929AA5, 0xFF1F2229, 0xFF929AA5, 0xFF434951, 0xFF212429, 0xFF929AA5 };
constexpr float design = 192.73f;
} // namespace

// Members are initialised in the header's order, so lightShadow must stay declared before shadow,
// which is copied from it.
FigmaSliderWhiteMediumLAF::FigmaSliderWhiteMediumLAF()
    : lightShadow (KitAssets::picture (KitAssets::Picture::knobShadowMedium)),
      darkShadow (KitAssets::picture (KitAssets::Picture::knobGlowDark)),
      shadow (lightShadow),
      ticks (KitAssets::Vector::tickRingMedium),
      font (getBaiJamjureeBoldFont().withPointHeight (10.0f).withExtraKerningFactor (0.08f))
{
}

void FigmaSliderWhiteMediumLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    const auto& p = dark ? darkPalette : lightPalette;
    knobTopColour = juce::Colour (p.knobTop);
    knobBottomColour = juce::Colour (p.knobBottom);
    pointerColour = juce::Colour (p.pointer);
    capTopColour = juce::Colour (p.capTop);
    capBottomColour = juce::Colour (p.capBottom);
    textColour = juce::Colour (p.text);
    shadow = dark ? darkShadow : lightShadow;
}

void FigmaSliderWhiteMediumLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float position,
                                                  float startAngle, float endAngle, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto s = juce::jmin (w, h) / design;
    const auto angle = KnobDrawing::angleOf (startAngle, endAngle, position);

    const juce::Rectangle<float> r { x + 22.0f * s, y - 8.0f * s, juce::jmax (w - 44.0f * s, 0.0f),
                                     juce::jmax (h - 44.0f * s, 0.0f) };
    const auto rPlus = r.expanded (3.0f);
    // Shifted up by the same 20 units as the discs, so the wedge turns about the knob's centre.
    // The tick box r is centred 10 units higher, so the two rectangles are not interchangeable.
    const juce::Rectangle<float> pie { x, y - 20.0f * s, w, h };
    ticks.drawWhole (g, darkMode ? r : rPlus, darkMode);
    ticks.drawValue (g, darkMode ? r : rPlus, darkMode, pie, startAngle, angle);

    g.setColour (textColour);
    g.setFont (font.withPointHeight (10.0f));
    const auto text =
        slider.isMouseButtonDown()
            ? SliderValueText::percentOfRange (slider.getValue(), slider.getMinimum(), slider.getMaximum())
            : slider.getName();
    g.drawText (text, juce::Rectangle<float> (x, y + 0.73f * h, w, juce::jmax (0.27f * h, 0.0f)),
                juce::Justification::centred, true);

    // Dark: shadow, discs and pointer at half opacity.
    const auto alpha = darkMode ? 0.5f : 1.0f;
    const auto shadowArea = darkMode
                                ? juce::Rectangle<float> (x + 15.0f * s, y + 5.0f * s, juce::jmax (w - 30.0f * s, 0.0f),
                                                          juce::jmax (h - 30.0f * s, 0.0f))
                                : juce::Rectangle<float> (x + 1.0f, y + 1.0f + 9.0f * s, juce::jmax (w - 2.0f, 0.0f),
                                                          juce::jmax (h - 2.0f, 0.0f));
    if (shadow.isValid())
    {
        // Images are drawn at the context's current opacity, so it is set here for both themes.
        // The disc and pointer helpers set their own fills and therefore take alpha separately.
        g.setOpacity (alpha);
        g.drawImage (shadow, shadowArea, juce::RectanglePlacement::centred);
    }

    const auto d = juce::jmax (116.0f * s, 0.0f);
    // In a 192.73-pixel square the disc is 116 across and spans 18.4 to 134.4 down, which clears
    // the caption box starting at 140.7.
    const juce::Rectangle<float> outer { x + (w - d) / 2.0f, y + (h - d) / 2.0f - 20.0f * s, d, d };
    KnobDrawing::fillDisc (g, outer, outer, knobTopColour, knobBottomColour, gradient, alpha);
    // The cap is 2 units smaller all round but keeps the outer disc's gradient area, so its edges
    // start slightly inside the colour range.
    KnobDrawing::fillDisc (g, outer.reduced (2.0f * s), outer, capTopColour, capBottomColour, gradient, alpha);
    KnobDrawing::fillPointer (g, outer.getCentre(), d / 2.0f, 2.55f, 4.69f, 1.5f, angle, pointerColour, alpha);
}
