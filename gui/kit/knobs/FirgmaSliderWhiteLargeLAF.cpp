/*
 * Paints a large rotary knob from back to front: tick ring, caption, shadow, rim, cap and pointer.
 * Positions are in design units scaled by the area's shorter side, while the text height and
 * pointer size are fixed in pixels. Call setDarkMode before the first draw: it brings the flag,
 * the colours and the shadow into agreement, and drawRotarySlider uses all three. One gradient
 * member serves both discs in turn.
 */
#include "gui/kit/knobs/FirgmaSliderWhiteLargeLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/SliderValueText.h"
#include "gui/kit/knobs/KnobDrawing.h"

namespace
{
struct Palette
{
    juce::uint32 outerTop, outerBottom, pointer, innerTop, innerBottom, text;
};
constexpr Palette lightPalette { 0xFFF2F8FF, 0xFF949EAC, 0xFF555D6A, 0xFFE5EBF4, 0xFFCED6E0, 0xFF555D6A };
constexpr Palette darkPalette { 0xFF929AA5, 0xFF1F2229, 0xFF929AA5, 0xFF434951, 0xFF212429, 0xFF929AA5 };
constexpr float design = 192.73f;
} // namespace

FirgmaSliderWhiteLargeLAF::FirgmaSliderWhiteLargeLAF()
    : lightShadow (KitAssets::picture (KitAssets::Picture::knobShadowLarge)),
      darkShadow (KitAssets::picture (KitAssets::Picture::knobGlowDark)),
      shadow (lightShadow),
      ticks (KitAssets::Vector::tickRingLarge),
      font (getBaiJamjureeBoldFont().withHeight (10.0f))
{
}

// The palette is copied into public members, so a colour written there by hand lasts until the
// next call.
void FirgmaSliderWhiteLargeLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    const auto& p = dark ? darkPalette : lightPalette;
    outerTopColour = juce::Colour (p.outerTop);
    outerBottomColour = juce::Colour (p.outerBottom);
    pointerColour = juce::Colour (p.pointer);
    innerTopColour = juce::Colour (p.innerTop);
    innerBottomColour = juce::Colour (p.innerBottom);
    textColour = juce::Colour (p.text);
    shadow = dark ? darkShadow : lightShadow;
}

void FirgmaSliderWhiteLargeLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float position,
                                                  float startAngle, float endAngle, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto s = juce::jmin (w, h) / design;
    const auto angle = KnobDrawing::angleOf (startAngle, endAngle, position);

    const juce::Rectangle<float> r { x + 22.0f * s, y - 8.0f * s, juce::jmax (w - 44.0f * s, 0.0f),
                                     juce::jmax (h - 44.0f * s, 0.0f) };
    ticks.drawWhole (g, r, darkMode);
    // In the light theme the lit ticks are drawn 3 units larger on each side than the ring beneath
    // them; in the dark theme both share one box. The wedge is raised 20 units to turn about the
    // disc's centre.
    ticks.drawValue (g, darkMode ? r : r.expanded (3.0f * s), darkMode, { x, y - 20.0f * s, w, h }, startAngle, angle);

    g.setColour (textColour);
    g.setFont (font.withHeight (10.0f));
    const auto text =
        slider.isMouseButtonDown()
            ? SliderValueText::percentOfRange (slider.getValue(), slider.getMinimum(), slider.getMaximum())
            : slider.getName();
    g.drawText (text, juce::Rectangle<float> (x, y + 0.73f * h, w, juce::jmax (0.27f * h, 0.0f)),
                juce::Justification::centred, true);

    // The light shadow fills the whole area, moved 11 units down, while the dark one is 18 units
    // smaller and sits 1 unit above the top.
    if (shadow.isValid())
        g.drawImage (shadow,
                     darkMode ? juce::Rectangle<float> (x + 9.0f * s, y - s, juce::jmax (w - 18.0f * s, 0.0f),
                                                        juce::jmax (h - 18.0f * s, 0.0f))
                              : juce::Rectangle<float> (x, y + 11.0f * s, w, h),
                     juce::RectanglePlacement::centred);

    const auto d = juce::jmax (116.0f * s, 0.0f);
    const juce::Rectangle<float> outer { x + (w - d) / 2.0f, y + (h - d) / 2.0f - 20.0f * s, d, d };
    KnobDrawing::fillDisc (g, outer, outer, outerTopColour, outerBottomColour, gradient);
    // This is the cap's gradient area, not its outline. At full design size it is 117 across, half
    // a unit beyond the rim on each side, while the cap itself is 113, leaving 1.5 units of rim
    // visible.
    const juce::Rectangle<float> inner { outer.getX() - 0.5f * s, outer.getY() - 0.5f * s, d + s, d + s };
    KnobDrawing::fillDisc (g,
                           { outer.getX() + 1.5f * s, outer.getY() + 1.5f * s, juce::jmax (d - 3.0f * s, 0.0f),
                             juce::jmax (d - 3.0f * s, 0.0f) },
                           inner, innerTopColour, innerBottomColour, gradient);
    // Half of 117 gives a radius of 58.5, so the pointer's outer end lies 0.85 * 58.5 = 49.7 from
    // the centre, inside the cap's 56.5.
    KnobDrawing::fillPointer (g, outer.getCentre(), (d + s) / 2.0f, 4.63f, 8.49f, 2.0f, angle, pointerColour);
}
