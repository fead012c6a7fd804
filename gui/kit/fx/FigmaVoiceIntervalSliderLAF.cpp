/*
 * Draws a rotary knob from back to front: tick ring, value ticks, interval label, shadow and body.
 * One angle, worked out from the slider position, feeds both the ticks and the body, so they
 * agree. The colours are chosen from darkMode at each paint, so a change of that flag needs
 * nothing more than a repaint.
 */
#include "gui/kit/fx/FigmaVoiceIntervalSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/SliderValueText.h"
#include "gui/kit/knobs/KnobDrawing.h"
#include "gui/kit/knobs/SmallKnobBody.h"

namespace
{
constexpr juce::uint32 lightLabel = 0xFF555D6A, darkLabel = 0xFF929AA5;

SmallKnobBody::Palette paletteFor (bool dark)
{
    if (dark)
        return { juce::Colour (0xFFBFC8D4), juce::Colour (0xFF1F2229), juce::Colour (0xFF555D6A),
                 juce::Colour (0xFF1F2229), juce::Colour (0xFF929AA5) };
    return { juce::Colour (0xFFFFFFFF), juce::Colour (0xFF949EAC), juce::Colour (0xFFE5EBF4), juce::Colour (0xFFCED6E0),
             juce::Colour (0xFF555D6A) };
}
} // namespace

FigmaVoiceIntervalSliderLAF::FigmaVoiceIntervalSliderLAF()
    : shadow (KitAssets::picture (KitAssets::Picture::knobShadowSmall)),
      ticks (KitAssets::Vector::tickRingInterval),
      font (getInterSemiBoldFont().withPointHeight (9.0f))
{
}

void FigmaVoiceIntervalSliderLAF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float position,
                                                    float startAngle, float endAngle, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    // Scales the offsets below with the knob's shorter side; s is 1 when that side is 192.73
    // pixels.
    const auto s = juce::jmin (w, h) / 192.73f;
    const auto angle = KnobDrawing::angleOf (startAngle, endAngle, position);

    // The tick area is centred across the knob but sits 30 * s above its middle. At s = 1 it
    // starts at x + 25, y - 5 and is 142.73 wide; the maximums stop small knobs from giving
    // negative sizes.
    const juce::Rectangle<float> r { x + 22.0f * s + 3.0f, y - 8.0f * s + 3.0f,
                                     juce::jmax (juce::jmax (w - 44.0f * s, 0.0f) - 6.0f, 0.0f),
                                     juce::jmax (juce::jmax (h - 44.0f * s, 0.0f) - 6.0f, 0.0f) };
    ticks.drawWhole (g, r, darkMode);
    ticks.drawValue (g, r, darkMode, { x, y - 20.0f * s, w, h }, startAngle, angle);

    const auto label = SliderValueText::voiceInterval (slider.getValue());
    if (label.isNotEmpty())
    {
        g.setColour (juce::Colour (darkMode ? darkLabel : lightLabel));
        g.setFont (font.withHeight (9.0f));
        // The label gets the lowest 30 percent: for y = 0 and h = 60 it spans 42 to 60.
        const auto top = (float) (y + 0.7 * (double) h);
        g.drawText (label, juce::Rectangle<float> (x, top, w, juce::jmax (y + h - top, 0.0f)),
                    juce::Justification::centred, true);
    }

    if (shadow.isValid())
        g.drawImage (shadow, { x - 3.0f, y - 3.0f + 6.0f * s, w + 6.0f, h + 6.0f }, juce::RectanglePlacement::centred);

    SmallKnobBody::draw (g, { x, y, w, h }, angle, paletteFor (darkMode), SmallKnobBody::Offsets::designUnits,
                         gradient);
}
