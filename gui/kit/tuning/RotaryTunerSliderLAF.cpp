/*
 * Draws a knob from paths and gradients over a shadow picture. setDarkMode stores the flag, the
 * palette and the matching shadow together; it should run before the first paint, since drawing
 * places the picture according to the flag. drawRotarySlider takes the knob's measures from the
 * shorter side and asks the virtual valueText for the read-out, which lets a subclass change the
 * text without touching the drawing.
 */
#include "gui/kit/tuning/RotaryTunerSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"
#include "gui/kit/tuning/TunerValueText.h"

RotaryTunerSliderLAF::RotaryTunerSliderLAF()
    : knobShadowLight (KitAssets::picture (KitAssets::Picture::knobShadowLight)),
      knobShadowDark (KitAssets::picture (KitAssets::Picture::knobShadowDark)),
      font (getBaiJamjureeBoldFont().withHeight (10.0f).withExtraKerningFactor (0.08f))
{
    knobShadow = knobShadowLight;
}

void RotaryTunerSliderLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    //                          light        dark
    bodyTopColour = juce::Colour (dark ? 0xFF929AA5 : 0xFFF2F8FF);
    bodyBottomColour = juce::Colour (dark ? 0xFF1F2229 : 0xFF949EAC);
    pointerColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    faceTopColour = juce::Colour (dark ? 0xFF434951 : 0xFFE5EBF4);
    faceBottomColour = juce::Colour (dark ? 0xFF212429 : 0xFFCED6E0);
    valueArcColour = juce::Colour (0xFF3AA3FF);
    trackArcColour = juce::Colour (dark ? 0xFF2D323A : 0xFFB0BBCA);
    disabledColour = juce::Colour (0xFFBBC5D4);
    captionColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    knobShadow = dark ? knobShadowDark : knobShadowLight;
}

juce::String RotaryTunerSliderLAF::valueText (const juce::Slider& slider) const
{
    return TunerValueText::milliseconds (slider.getValue());
}

void RotaryTunerSliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);
    // Knob measures are in hundredths of the shorter side: at 80 by 100, s is 0.8 and the diameter
    // 48.
    const auto s = juce::jmin (fw, fh) * 0.01f;
    // Maps 0 to 1 linearly on to the angle range: a quarter of the way from 4 to 8 gives 5.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto diameter = 60.0f * s;
    const auto radius = diameter / 2.0f;
    const auto left = fx + fw / 2.0f - radius;
    // Raising the knob by 10.4 s leaves room for the caption. At 100 by 100 it spans 9.6 to 69.6,
    // and the caption starts at 73.
    const auto top = fy + fh / 2.0f - radius - 10.4f * s;
    const auto cx = left + radius;
    const auto cy = top + radius;
    const auto enabled = slider.isEnabled();
    const juce::PathStrokeType arcStroke (4.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    // The stroke is 4 s wide and centred 2 s outside the body, so its inner edge meets the body's
    // rim.
    track.addCentredArc (cx, cy, radius + 2.0f * s, radius + 2.0f * s, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (trackArcColour);
    g.strokePath (track, arcStroke);

    if (angle > rotaryStartAngle)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, radius + 2.0f * s, radius + 2.0f * s, 0.0f, rotaryStartAngle, angle, true);
        g.setColour (enabled ? valueArcColour : disabledColour);
        g.strokePath (value, arcStroke);
    }

    g.setColour (enabled ? captionColour : disabledColour);
    g.setFont (font.withHeight (10.0f));
    const auto text = slider.isMouseButtonDown() ? valueText (slider) : slider.getName();
    g.drawText (text, juce::Rectangle<float> (fx, fy + 0.73f * fh, fw, juce::jmax (0.0f, 0.27f * fh)),
                juce::Justification::centred, true);

    // Drawn after the arcs and caption but before the body, so the shadow falls over the former
    // and the body covers its middle.
    if (knobShadow.isValid())
    {
        const auto target =
            darkMode ? juce::Rectangle<float> (fx + 5.2f * s, fy + 2.6f * s, juce::jmax (0.0f, fw - 10.4f * s),
                                               juce::jmax (0.0f, fh - 10.4f * s))
                     : juce::Rectangle<float> (fx + 0.5f * s, fy + 5.2f * s, juce::jmax (0.0f, fw - s),
                                               juce::jmax (0.0f, fh - s));
        g.drawImage (knobShadow, target, juce::RectanglePlacement::centred);
    }

    g.setGradientFill ({ bodyTopColour, cx, top, bodyBottomColour, cx, top + diameter, false });
    g.fillEllipse (left, top, diameter, diameter);

    // The face is smaller by 1.04 s all round, which leaves the body showing as a thin rim.
    const auto inset = 1.04f * s;
    g.setGradientFill ({ faceTopColour, cx, top, faceBottomColour, cx, top + diameter, false });
    g.fillEllipse (left + inset, top + inset, diameter - 2.0f * inset, diameter - 2.0f * inset);

    juce::Path pointer;
    // Built upright around the origin, where negative y is up, then rotated and only then moved to
    // the centre; moving first would swing it round the wrong point. With radius 30 it reaches
    // from 25.5 to 19.5 above the centre.
    pointer.addRoundedRectangle (-0.04f * radius, -0.85f * radius, 4.0f * s, 6.0f * s, 2.0f * s);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
    g.setColour (pointerColour);
    g.fillPath (pointer);
}
