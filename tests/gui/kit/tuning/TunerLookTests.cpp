/*
 * Renders JUCE sliders and a toggle button off screen with the tuner look-and-feels attached and
 * checks single pixels, next to a table of readout strings. Each look test sets a control's value
 * or state, hands the control to paint() and reads pixels where the drawing must differ between
 * cases. The controls are reused from case to case, so each case sets what it depends on, and each
 * control is detached from its look before the test ends.
 */
#include "gui/kit/tuning/HorizontalTunerSliderLAF.h"
#include "gui/kit/tuning/QualityButtonLAF.h"
#include "gui/kit/tuning/RotaryTunerSliderLAF.h"
#include "gui/kit/tuning/TunerValueText.h"
#include "gui/kit/tuning/VerticalTunerSliderLAF.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::Image paint (juce::Component& component)
{
    // The image starts fully transparent, so an alpha of 0 means nothing was drawn there. The
    // component needs a size above zero first, since a JUCE image cannot have an empty side.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Channel distance between two colours, the largest of the three.
int distance (juce::Colour a, juce::Colour b)
{
    // The channels are unsigned bytes that promote to int before the subtraction, so a negative
    // difference survives for abs. Alpha is ignored: (10, 20, 30) against (13, 20, 22) gives 8.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}
} // namespace

TEST (TunerValueText, KnobAndBarReadouts)
{
    struct Case
    {
        const char* name;
        juce::String text, expected;
    };
    // The offset range gives (450 - 400) / (500 - 400) = 50%, while the empty range would divide
    // by 0 and must read 0%. In barText, the rows with 466 as second argument round the value
    // itself; those with 100 or 12 keep the text passed in.
    const Case cases[] = {
        { "speed default", TunerValueText::milliseconds (15.0), "15.0ms" },
        { "speed minimum", TunerValueText::milliseconds (0.1), "0.1ms" },
        { "speed rounds its one decimal", TunerValueText::milliseconds (99.96), "100.0ms" },
        { "correction full", TunerValueText::percentOfRange (100.0, 0.0, 100.0), "100%" },
        { "correction truncates", TunerValueText::percentOfRange (99.9, 0.0, 100.0), "99%" },
        { "correction off", TunerValueText::percentOfRange (0.0, 0.0, 100.0), "0%" },
        { "offset range", TunerValueText::percentOfRange (450.0, 400.0, 500.0), "50%" },
        { "empty range", TunerValueText::percentOfRange (3.0, 3.0, 3.0), "0%" },
        { "reference rounds", TunerValueText::barText (440.0, 466.0, "440.0", "Hz"), "440Hz" },
        { "reference rounds up", TunerValueText::barText (432.6, 466.0, "432.6", "Hz"), "433Hz" },
        { "cents keeps its own text", TunerValueText::barText (-12.5, 100.0, "-12.5", "ct"), "-12.5ct" },
        { "no suffix", TunerValueText::barText (3.0, 12.0, "3", ""), "3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected) << c.name;
}

TEST (TunerLooks, KnobValueArcCoversTheTrackOnlyUpToTheValue)
{
    RotaryTunerSliderLAF look;
    look.setDarkMode (false);
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setSize (80, 80);

    // A point on the arc just before its end: s = 0.8, arc radius 25.6 around (40, 31.68).
    const auto params = knob.getRotaryParameters();
    // JUCE measures rotary angles clockwise from twelve o'clock, hence sin for x and minus cos for
    // y. With the default end of 2.8 pi the point is (58, 50), about 4 px of arc before the end.
    const auto angle = params.endAngleRadians - 0.15f;
    const auto px = juce::roundToInt (40.0f + 25.6f * std::sin (angle));
    const auto py = juce::roundToInt (31.68f - 25.6f * std::cos (angle));

    // The knob's shadow lies over its arcs, so the test asks only whether the arc there is blue.
    struct Case
    {
        const char* name;
        double value;
        bool enabled;
        bool blue;
    };
    const Case cases[] = {
        { "at the start only the track", 0.0, true, false },
        { "at the end the value arc", 1.0, true, true },
        { "disabled at the end", 1.0, false, false },
    };
    for (const auto& c : cases)
    {
        knob.setValue (c.value);
        knob.setEnabled (c.enabled);
        const auto pixel = paint (knob).getPixelAt (px, py);
        // An unpainted pixel would also count as not blue, so this first proves that something was
        // drawn.
        EXPECT_GT (pixel.getAlpha(), 200) << c.name;
        EXPECT_EQ (pixel.getBlue() - pixel.getRed() > 80, c.blue) << c.name << ": " << pixel.toDisplayString (true);
    }
    knob.setLookAndFeel (nullptr);
}

TEST (TunerLooks, BarsFillUpToTheirValue)
{
    HorizontalTunerSliderLAF horizontal;
    juce::Slider bar (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    bar.setLookAndFeel (&horizontal);
    bar.setRange (415.0, 466.0);
    bar.setSize (140, 30);

    VerticalTunerSliderLAF vertical;
    juce::Slider column (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    column.setLookAndFeel (&vertical);
    column.setRange (-12.0, 12.0, 1.0);
    column.setSize (45, 140);

    struct Case
    {
        const char* name;
        juce::Slider& slider;
        double value;
        juce::Point<int> point;
        juce::Colour expected;
    };
    // At 0 the column is halfway from -12 to 12, so the fill's edge lies near y = 70 of 140,
    // between the sample points at 100 and 20. The fill rises from the minimum, not from zero.
    const Case cases[] = {
        // The framework insets a horizontal bar by its thumb radius at both ends.
        { "horizontal at its minimum has no fill", bar, 415.0, { 20, 15 }, horizontal.trackColour },
        { "horizontal at its maximum is filled", bar, 466.0, { 120, 15 }, horizontal.fillColour },
        { "vertical at zero fills its lower half", column, 0.0, { 22, 100 }, vertical.fillColour },
        { "vertical at zero leaves its upper half", column, 0.0, { 22, 20 }, vertical.trackColour },
    };
    for (const auto& c : cases)
    {
        c.slider.setValue (c.value);
        EXPECT_LE (distance (paint (c.slider).getPixelAt (c.point.x, c.point.y), c.expected), 8) << c.name;
    }
    bar.setLookAndFeel (nullptr);
    column.setLookAndFeel (nullptr);
}

TEST (TunerLooks, QualitySwitchPutsItsThumbUnderTheChosenSegment)
{
    QualityButtonLAF look;
    look.setDarkMode (false);
    juce::ToggleButton button;
    button.setLookAndFeel (&look);
    button.setSize (186, 30);

    for (const auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = paint (button);
        // Just inside each segment's outer end, clear of its text.
        const auto live = image.getPixelAt (20, 15);
        // 186 - 20 = 166, the mirror of the left sample point.
        const auto mix = image.getPixelAt (166, 15);
        EXPECT_LE (distance (on ? mix : live, look.thumbColour), 8) << (on ? "MIX" : "LIVE") << " under the thumb";
        EXPECT_LE (distance (on ? live : mix, look.trackColour), 8) << "the other segment shows the track";
    }
    button.setLookAndFeel (nullptr);
}
