/*
 * Paints a rotary knob, a vertical fader with a level track and a two-value horizontal range;
 * other linear styles draw nothing. Colours and levels are read from the public members at each
 * paint, so a change shows only after the slider is repainted. Whether the slider is enabled
 * decides only the colour of the pointer, value arc and fader thumb.
 */
#include "gui/kit/knobs/ZELVocal_Slider_LAF.h"

#include "gui/kit/SliderValueText.h"

namespace
{
bool enabledWithParents (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

// The rounded caps reach half the width past each end point, so a 6 px line extends 3 px beyond a
// and b.
void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    juce::Path line;
    line.startNewSubPath (a);
    line.lineTo (b);
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void ZELVocal_Slider_LAF::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float position,
                                            float startAngle, float endAngle, juce::Slider& slider)
{
    const auto enabled = enabledWithParents (slider);
    // Half the shorter side, rounded down, scales the whole knob. An 80 x 100 slider gives big =
    // 40 and a disc radius of 20, centred 60% of the way down to leave room for the text above.
    const auto big = (float) juce::jmin (h / 2, w / 2);
    const auto cx = (float) x + (float) w / 2.0f, cy = (float) y + 0.6f * (float) h;
    const auto r = big / 2.0f;
    const auto angle = startAngle + position * (endAngle - startAngle);

    g.setColour (knobColour);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    const auto ring = 0.975f * r;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFFFFFFF), cx, (float) y + 0.4f * (float) h,
                                             juce::Colour (0x802A2A2A), cx, (float) (y + h), false));
    g.drawEllipse (cx - ring, cy - ring, 2.0f * ring, 2.0f * ring, 1.0f);

    juce::Path pointer;
    // Built around the origin pointing straight up, so the rotation must come before the move to
    // the knob's centre. With big = 40 it runs from 4 to 16 px out from the centre, inside the
    // disc.
    pointer.addRoundedRectangle (-0.0375f * big, -0.4f * big, 0.075f * big, 0.3f * big, 0.03f * big);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
    g.setColour (enabled ? pointerColour : disabledColour);
    g.fillPath (pointer);

    // The arc appears only when the shorter side is at least 62 px, since 60 and 61 both halve to
    // 30.
    if (big > 30.0f)
    {
        const auto arcR = 0.65f * big;
        const juce::Rectangle<float> arcBounds { cx - arcR, cy - arcR, 2.0f * arcR, 2.0f * arcR };
        juce::Path whole, value;
        // An inner proportion above 1 puts the second edge outside the first: with big = 40 the
        // band lies between radii 26 and 28.6, clear of the disc.
        whole.addPieSegment (arcBounds, startAngle, endAngle, 1.1f);
        g.setColour (juce::Colour (0x1A000000));
        g.fillPath (whole);
        value.addPieSegment (arcBounds, startAngle, angle, 1.1f);
        g.setColour (enabled ? accentColour : disabledColour);
        g.fillPath (value);
    }

    const auto dragging = slider.isMouseButtonDown() && slider.getThumbBeingDragged() == 0;
    g.setColour (juce::Colour (0xFF808080));
    g.drawText (dragging ? SliderValueText::generalKnob (slider.getValue(), slider.getMinimum(), slider.getMaximum())
                         : slider.getName(),
                juce::Rectangle<float> ((float) x, (float) y, (float) w, 0.2f * (float) h),
                juce::Justification::centredBottom, true);
}

void ZELVocal_Slider_LAF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float p, float minP,
                                            float maxP, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    const auto enabled = enabledWithParents (slider);
    if (style == juce::Slider::LinearVertical)
    {
        const auto tw = juce::jmin (6.0f, 0.25f * w);
        const auto cx = x + w / 2.0f;
        g.setColour (knobColour.brighter (0.5f));
        strokeLine (g, { cx, y + h }, { cx, y }, tw);
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x66));
        // Maps -levelFloorDb to the bottom and 0 dB to the top: at -30 dB with a floor of 60, a
        // 120 px track fills 60 px. There is no clamping, so levelDb must stay in that range and
        // levelFloorDb must not be zero.
        strokeLine (g, { cx, y + h }, { cx, (y + h) - h * (levelDb + levelFloorDb) / levelFloorDb }, tw);
        const auto t = (float) getSliderThumbRadius (slider);
        g.setColour (enabled ? accentColour : disabledColour);
        g.fillEllipse (juce::Rectangle<float> (t, t).withCentre ({ cx, p }));
        return;
    }
    if (style == juce::Slider::TwoValueHorizontal)
    {
        // Capping the track at a quarter of the height keeps the end markers, four times as tall,
        // within the slider: h = 20 gives a 5 px track and 20 px markers.
        const auto tw = juce::jmin (6.0f, 0.25f * h);
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        strokeLine (g, { x, y + h / 2.0f }, { x + w, y + h / 2.0f }, tw);
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        strokeLine (g, { minP, h / 2.0f }, { maxP, h / 2.0f }, tw);
        g.setColour (accentColour);
        for (const auto pos : { minP, maxP })
            g.fillRoundedRectangle (pos - tw / 2.0f, y + h / 2.0f - 2.0f * tw, tw, 4.0f * tw, 2.0f);
    }
}
