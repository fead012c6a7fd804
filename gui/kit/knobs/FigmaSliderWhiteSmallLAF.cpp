/*
 * Paints a small rotary knob whose colours are chosen afresh on each draw from darkMode and
 * whiteInLightTheme, so writing the flag is enough to change theme at the next repaint. The
 * slider's position sets the pointer angle and the lit part of the ticks, while its value sets the
 * text shown during a press. Discs and pointer come from KnobDrawing, with one gradient member
 * reused for both discs.
 */
#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/SliderValueText.h"
#include "gui/kit/knobs/KnobDrawing.h"

namespace
{
struct Palette
{
    juce::uint32 outerTop, outerBottom, innerTop, innerBottom, pointer;
};
constexpr Palette whiteLight { 0xFFFFFFFF, 0xFF949EAC, 0xFFE5EBF4, 0xFFCED6E0, 0xFF555D6A };
constexpr Palette darkKnobLight { 0xFFBFC8D4, 0xFF1F2229, 0xFF555D6A, 0xFF1F2229, 0xFFCED6E0 };
constexpr Palette darkTheme { 0xFFBFC8D4, 0xFF1F2229, 0xFF555D6A, 0xFF1F2229, 0xFF929AA5 };
constexpr juce::uint32 lightText = 0xFF555D6A, darkText = 0xFF929AA5;
constexpr float design = 192.73f;
} // namespace

// The two limits describe the read-out alone. The slider keeps its own range, and drawing hands
// both ranges to the text helper.
FigmaSliderWhiteSmallLAF::FigmaSliderWhiteSmallLAF (bool white, juce::String suffix, float minimum, float maximum)
    : whiteInLightTheme (white),
      lightShadow (KitAssets::picture (KitAssets::Picture::knobShadowSmall)),
      darkShadow (KitAssets::picture (KitAssets::Picture::knobShadowSmallDark)),
      ticks (KitAssets::Vector::tickRingSmall),
      valueSuffix (std::move (suffix)),
      font (getBaiJamjureeBoldFont().withPointHeight (10.0f).withExtraKerningFactor (0.08f)),
      displayMinimum (minimum),
      displayMaximum (maximum)
{
}

void FigmaSliderWhiteSmallLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float position,
                                                 float startAngle, float endAngle, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto s = juce::jmin (w, h) / design;
    const auto angle = KnobDrawing::angleOf (startAngle, endAngle, position);

    // With the default tickInset of 22 the inset is 27 units, so at full design size the ring's
    // box starts 3 pixels above the area and is 138.73 wide. Raising tickInset shrinks the ring
    // about the same centre.
    const auto inset = (tickInset + 5.0f) * s;
    const juce::Rectangle<float> r { x + inset, y - 30.0f * s + inset, juce::jmax (w - 2.0f * inset, 0.0f),
                                     juce::jmax (h - 2.0f * inset, 0.0f) };
    ticks.drawWhole (g, r, darkMode);
    ticks.drawValue (g, r, darkMode, { x, y - 20.0f * s, w, h }, startAngle, angle);

    g.setColour (juce::Colour (darkMode ? darkText : lightText));
    g.setFont (font.withPointHeight (10.0f));
    const auto text = slider.isMouseButtonDown()
                          ? SliderValueText::mappedValue (slider.getValue(), slider.getMinimum(), slider.getMaximum(),
                                                          displayMinimum, displayMaximum, valueSuffix)
                          : slider.getName();
    g.drawText (text, juce::Rectangle<float> (x, y + 0.7f * h, w, juce::jmax (0.3f * h, 0.0f)),
                juce::Justification::centred, true);

    const auto& shadow = darkMode ? darkShadow : lightShadow;
    // No opacity is set here: the shadow is drawn at full strength because the text colour set
    // above is opaque. A translucent text colour would fade it too.
    if (shadow.isValid())
        g.drawImage (
            shadow,
            { x + 15.0f * s, y + 21.0f * s, juce::jmax (w - 30.0f * s, 0.0f), juce::jmax (h - 30.0f * s, 0.0f) },
            juce::RectanglePlacement::centred);

    // The dark theme takes precedence, so whiteInLightTheme has no effect there.
    const auto& p = darkMode ? darkTheme : (whiteInLightTheme ? whiteLight : darkKnobLight);
    // This gives 92 units across, against 116 for the medium knob, about a centre raised by 20
    // units to leave room for the caption.
    const auto d = juce::jmax (116.0f * s - 24.0f * s, 0.0f);
    const auto outer = juce::Rectangle<float> (d, d).withCentre ({ x + w / 2.0f, y + h / 2.0f - 20.0f * s });
    KnobDrawing::fillDisc (g, outer, outer, juce::Colour (p.outerTop), juce::Colour (p.outerBottom), gradient);
    KnobDrawing::fillDisc (g, outer.reduced (2.0f * s), outer, juce::Colour (p.innerTop), juce::Colour (p.innerBottom),
                           gradient);
    KnobDrawing::fillPointer (g, outer.getCentre(), d / 2.0f, 1.9f, 4.0f, 1.2f, angle, juce::Colour (p.pointer));
}
