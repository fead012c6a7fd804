/*
 * Paints the tick ring, caption and shadow of a small rotary knob itself, then leaves the discs
 * and pointer to SmallKnobBody. The angle worked out from the slider's position goes to both the
 * lit ticks and the body, which keeps them in step. During a press the caption is the value mapped
 * from the slider's range to the display range.
 */
#include "gui/kit/knobs/FigmaSliderWhiteSmallWithSmallTextLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/SliderValueText.h"
#include "gui/kit/knobs/KnobDrawing.h"
#include "gui/kit/knobs/SmallKnobBody.h"

namespace
{
constexpr juce::uint32 lightText = 0xFF555D6A, darkText = 0xFF929AA5;
constexpr float design = 192.73f;
} // namespace

FigmaSliderWhiteSmallWithSmallTextLAF::FigmaSliderWhiteSmallWithSmallTextLAF (bool light, juce::String unit,
                                                                              float minimum, float maximum)
    : lightKnob (light),
      shadow (KitAssets::picture (KitAssets::Picture::knobShadowSmall)),
      ticks (KitAssets::Vector::tickRingSmallText),
      suffix (std::move (unit)),
      displayMinimum (minimum),
      displayMaximum (maximum),
      font (getInterSemiBoldFont().withHeight (9.0f))
{
}

// Setting the flag is enough, since tick, text and body colours are picked from it on each draw.
// The shadow picture is shared by both themes.
void FigmaSliderWhiteSmallWithSmallTextLAF::setDarkMode (bool dark)
{
    darkMode = dark;
}

void FigmaSliderWhiteSmallWithSmallTextLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi,
                                                              float position, float startAngle, float endAngle,
                                                              juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto s = juce::jmin (w, h) / design;
    const auto angle = KnobDrawing::angleOf (startAngle, endAngle, position);

    // The extra 3-pixel margin does not scale with the knob. In a square area under about 7.8
    // pixels the subtraction goes negative, and the clamp turns that into an empty box.
    const juce::Rectangle<float> r { x + 22.0f * s + 3.0f, y - 8.0f * s + 3.0f, juce::jmax (w - 44.0f * s - 6.0f, 0.0f),
                                     juce::jmax (h - 44.0f * s - 6.0f, 0.0f) };
    ticks.drawWhole (g, r, darkMode);
    ticks.drawValue (g, r, darkMode, { x, y - 20.0f * s, w, h }, startAngle, angle);

    g.setColour (juce::Colour (darkMode ? darkText : lightText));
    g.setFont (font.withHeight (9.0f));
    const auto text = slider.isMouseButtonDown()
                          ? SliderValueText::mappedValue (slider.getValue(), slider.getMinimum(), slider.getMaximum(),
                                                          displayMinimum, displayMaximum, suffix)
                          : slider.getName();
    g.drawText (text, juce::Rectangle<float> (x, y + 0.7f * h, w, juce::jmax (0.3f * h, 0.0f)),
                juce::Justification::centred, true);

    if (shadow.isValid())
        g.drawImage (shadow, { x - 3.0f * s, y + 3.0f * s, w + 6.0f * s, h + 6.0f * s },
                     juce::RectanglePlacement::centred);

    // With pixel offsets the body's 3-pixel inset stays fixed at any size: at half design size its
    // outer disc is 58 - 6 = 52 pixels across, where design units would give 55.
    SmallKnobBody::draw (g, { x, y, w, h }, angle, SmallKnobBody::paletteFor (lightKnob, darkMode),
                         SmallKnobBody::Offsets::pixels, gradient);
}
