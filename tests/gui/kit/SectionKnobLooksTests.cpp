/*
 * Paints knobs and a vertical slider through their looks and samples single pixels where a tick,
 * disc, arc, pointer or thumb must lie. The tick test describes each look as a Ring: angleOf gives
 * the mark angles, and tickStateAt scales the radii from the design square to the painted size and
 * classes a pixel as lit, dim or empty. paintKnob serves the tests that vary only size and value.
 * The tests with disabled sliders build their own, since they also set the enabled state, in one
 * of them through a parent.
 */
#include "gui/kit/fx/FigmaVoiceIntervalSliderLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallWithSmallTextLAF.h"
#include "gui/kit/knobs/FirgmaSliderWhiteLargeLAF.h"
#include "gui/kit/knobs/ZELVocal_Slider_LAF.h"

#include <gtest/gtest.h>

#include <cmath>

// The rotary looks' tick rings, measured on their pixels: the marks sit on the knob's angles and
// are lit exactly up to the value.
namespace
{
constexpr float design = 192.73f;
// Angles run clockwise from straight up, so the range goes from 216 to 504 degrees: a sweep of 288
// degrees from the lower left over the top to the lower right. Value 0.5 falls on 360 degrees,
// straight up.
constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi, endAngle = 2.8f * juce::MathConstants<float>::pi;

// The slider has no text box, so the look gets the whole square. The range is set before the
// value, because setValue limits the value to the range in force. The transparent start lets
// tickStateAt read low alpha as nothing drawn.
juce::Image paintKnob (juce::LookAndFeel& look, int size, double value, double maximum = 1.0)
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, maximum);
    slider.setRotaryParameters (startAngle, endAngle, true);
    slider.setValue (value, juce::dontSendNotification);
    slider.setSize (size, size);
    slider.setLookAndFeel (&look);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    slider.paintEntireComponent (g, false);
    slider.setLookAndFeel (nullptr);
    return image;
}

// The look is only pointed to and has to outlive the Ring. At least two ticks are required, as
// angleOf divides by ticks - 1.
struct Ring
{
    const char* name;
    juce::LookAndFeel* look;
    int size;
    float innerDesign, outerDesign, widthDesign; // tick radii and width on the design square
    int ticks;

    // The mark angles: evenly over the rotary range, the end marks inset by half a mark.
    float angleOf (int i) const
    {
        // Half the mark's width over its inner radius is half a mark as an angle in radians. For
        // the medium ring that is 0.5 * 2.6 / 60.5, about 0.0215: mark 0 sits that far after the
        // start, mark 30 that far before the end, and mark 15 exactly straight up.
        const auto inset = 0.5f * widthDesign / innerDesign;
        return startAngle + inset + (endAngle - startAngle - 2.0f * inset) * (float) i / (float) (ticks - 1);
    }
};

// Dark theme: ticks up to the value #BFC8D4, the rest #5B6067. Returns 1 lit, 0 dim, -1 no tick.
int tickStateAt (const juce::Image& image, const Ring& ring, float angle)
{
    const auto s = (float) ring.size / design;
    const juce::Point<float> centre { ring.size / 2.0f, ring.size / 2.0f - 20.0f * s };
    // Just inside the outer end, clear of the knob body's rim.
    const auto r = ring.outerDesign * s - 0.8f;
    // With y growing downwards, an angle clockwise from the top becomes (sin, -cos). For the 70 px
    // ring with small text, r is 59.5 * 0.363 - 0.8, about 20.8, which lies between the tick's
    // ends at 18.9 and 21.6.
    const auto p = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * r;
    // Pixel n has its centre at n + 0.5, so taking off the half before rounding picks the pixel
    // that contains p.
    const auto colour = image.getPixelAt (juce::roundToInt (p.x - 0.5f), juce::roundToInt (p.y - 0.5f));
    if (colour.getAlpha() < 0x50)
        return -1;
    // A partly covered pixel mixes the lit mark over the dim one: still well above the dim red (0x5B).
    return colour.getRed() > 0x78 ? 1 : 0;
}
} // namespace

TEST (SectionKnobLooks, TickMarksSitOnTheAnglesAndLightExactlyUpToTheValue)
{
    FigmaSliderWhiteMediumLAF medium;
    FirgmaSliderWhiteLargeLAF large;
    FigmaSliderWhiteSmallLAF small (true, "%", 0.0f, 100.0f);
    FigmaSliderWhiteSmallWithSmallTextLAF smallText (true, "Hz", 300.0f, 15000.0f);
    FigmaVoiceIntervalSliderLAF interval;
    // The themes are set before the shadows are cleared: in the medium look setDarkMode also sets
    // the theme's shadow, as the next test shows, and would undo the clearing.
    medium.setDarkMode (true);
    large.setDarkMode (true);
    smallText.setDarkMode (true);
    small.darkMode = interval.darkMode = true;
    // Shadows off, so only the ring is measured.
    medium.shadow = large.shadow = {};
    small.darkShadow = smallText.shadow = interval.shadow = {};

    const Ring rings[] = {
        { "medium", &medium, 193, 60.5f, 66.0f, 2.6f, 31 },
        { "large", &large, 193, 59.5f, 65.0f, 2.0f, 41 },
        { "small", &small, 193, 49.0f, 60.0f, 3.2f, 25 },
        { "small with text", &smallText, 70, 52.0f, 59.5f, 3.6f, 25 },
        { "interval", &interval, 70, 56.0f, 59.6f, 3.4f, 25 },
    };
    for (const auto& ring : rings)
    {
        for (const auto position : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE (juce::String (ring.name) + " at " + juce::String (position));
            const auto image = paintKnob (*ring.look, ring.size, position);
            const auto valueAngle = startAngle + (float) position * (endAngle - startAngle);
            const auto halfStep = 0.5f * (endAngle - startAngle) / (float) (ring.ticks - 1);
            for (int i = 0; i < ring.ticks; ++i)
            {
                const auto angle = ring.angleOf (i);
                const auto state = tickStateAt (image, ring, angle);
                ASSERT_NE (state, -1) << "no mark on tick " << i << " at " << angle;
                // A mark within half a step of the value may be in either state and is left
                // unchecked. On the medium ring at 0.5, mark 15 sits on the value and is passed
                // over, while 14 must be lit and 16 dim. At 0 and 1 the extra conditions bring in
                // the end marks, which lie inside that margin.
                if (angle < valueAngle - halfStep || position == 1.0)
                {
                    EXPECT_EQ (state, 1) << "tick " << i << " should be lit";
                }
                else if (angle > valueAngle + halfStep || position == 0.0)
                {
                    EXPECT_EQ (state, 0) << "tick " << i << " should be dim";
                }
                // Between two marks' angles, nothing is drawn.
                EXPECT_EQ (tickStateAt (image, ring, angle + halfStep), -1) << "after tick " << i;
            }
        }
    }
}

TEST (SectionKnobLooks, ThemesSwitchAsDataAndRepeatingASwitchChangesNothing)
{
    FigmaSliderWhiteMediumLAF medium;
    // The initial text colour differs from the light theme's 0xFF555D6A, so a look gets its light
    // colours only through a setDarkMode (false) call.
    EXPECT_EQ (medium.textColour, juce::Colour (0xFF49525F)); // until the owner's first switch
    medium.setDarkMode (true);
    EXPECT_EQ (medium.knobBottomColour, juce::Colour (0xFF1F2229));
    EXPECT_TRUE (medium.shadow.getWidth() == 426 && medium.shadow.getHeight() == 528);
    const auto once = paintKnob (medium, 96, 0.3);
    medium.setDarkMode (true);
    const auto twice = paintKnob (medium, 96, 0.3);
    for (int y = 0; y < 96; y += 5)
        for (int x = 0; x < 96; x += 5)
            ASSERT_EQ (once.getPixelAt (x, y), twice.getPixelAt (x, y));
    medium.setDarkMode (false);
    EXPECT_EQ (medium.textColour, juce::Colour (0xFF555D6A));
    EXPECT_EQ (medium.shadow.getWidth(), 88);
}

TEST (SectionKnobLooks, SmallKnobWithItsDarkDiscKeepsItInTheLightTheme)
{
    // The knob body's top centre pixel shows the outer disc's gradient start.
    struct Case
    {
        const char* name;
        // A dark knob or the dark theme is enough for the dark disc; only a white knob in the
        // light theme gives the bright one. Bright starts at 0xE0 and dark ends at 0xC8, so no red
        // value fits both.
        bool white, dark;
        int expectedRedAtLeast, expectedRedAtMost;
    };
    const Case cases[] = {
        { "white knob, light theme", true, false, 0xE0, 0xFF },
        { "dark knob, light theme", false, false, 0x00, 0xC8 },
        { "white knob, dark theme", true, true, 0x00, 0xC8 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FigmaSliderWhiteSmallLAF look (c.white, "%", 0.0f, 100.0f);
        look.darkMode = c.dark;
        look.lightShadow = look.darkShadow = {};
        const auto image = paintKnob (look, 193, 0.0);
        // Inner disc at the knob centre column, just inside its top edge.
        const auto s = 193.0f / design;
        // The centre is 20 design units above the middle; from there the point goes 46 up and 6
        // back down. That is 96.5 - 20.0 - 46.1 + 6.0, about 36.4, so row 36 is read.
        const auto top = 193.0f / 2.0f - 20.0f * s - 46.0f * s + 6.0f * s;
        const auto red = image.getPixelAt (96, (int) top).getRed();
        EXPECT_GE (red, c.expectedRedAtLeast);
        EXPECT_LE (red, c.expectedRedAtMost);
    }
}

TEST (SectionKnobLooks, GeneralKnobHasItsArcOnlyAboveRadius30AndGreysWhenDisabled)
{
    ZELVocal_Slider_LAF look;
    struct Case
    {
        const char* name;
        int size;
        bool enabled, expectArc;
    };
    const Case cases[] = { { "R 30", 60, true, false }, { "R 31", 62, true, true }, { "disabled", 80, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setRotaryParameters (startAngle, endAngle, true);
        // Nine o'clock is 270 degrees, 54 of the 288 into the range, so the value band passes it
        // for values above 0.1875. The full value keeps the sampled point well inside the band.
        slider.setValue (1.0, juce::dontSendNotification);
        slider.setSize (c.size, c.size);
        slider.setEnabled (c.enabled);
        slider.setLookAndFeel (&look);
        juce::Image image (juce::Image::ARGB, c.size, c.size, true);
        {
            juce::Graphics g (image);
            slider.paintEntireComponent (g, false);
        }
        slider.setLookAndFeel (nullptr);
        // The value band at nine o'clock: R = size / 2, band between 0.65 R and 0.715 R.
        const auto big = (float) (c.size / 2);
        // The knob's centre is at half the width and 0.6 of the height. For size 80 the point is
        // (40 - 27.2, 48), read as pixel (12, 48).
        const auto px = (float) c.size / 2.0f - 0.68f * big, py = 0.6f * (float) c.size;
        const auto colour = image.getPixelAt ((int) px, (int) py);
        if (! c.expectArc)
        {
            EXPECT_EQ (colour.getAlpha(), 0);
            continue;
        }
        const auto expected = c.enabled ? look.accentColour : look.disabledColour;
        EXPECT_GT (colour.getAlpha(), 0x80);
        EXPECT_NEAR (colour.getRed(), expected.getRed(), 12);
        EXPECT_NEAR (colour.getGreen(), expected.getGreen(), 12);
    }
}

TEST (SectionKnobLooks, GeneralLookGreysPointerBandAndThumbWhenItOrAParentIsDisabled)
{
    ZELVocal_Slider_LAF look;
    struct Case
    {
        const char* name;
        bool sliderEnabled, parentEnabled;
    };
    const Case cases[] = { { "enabled", true, true }, { "slider disabled", false, true }, { "parent disabled", true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        parent.setSize (200, 200);
        parent.setEnabled (c.parentEnabled);
        // A JUCE component counts as enabled only while its parents are enabled too, so the last
        // case must be grey although the slider's own flag is on.
        const auto expected = c.sliderEnabled && c.parentEnabled ? look.accentColour : look.disabledColour;

        const auto paintInParent = [&] (juce::Slider& slider, int w, int h)
        {
            slider.setRange (0.0, 1.0);
            slider.setValue (0.5, juce::dontSendNotification);
            slider.setSize (w, h);
            slider.setEnabled (c.sliderEnabled);
            // The slider has to be a child while it paints, or the parent's disabled state would
            // not reach it. The parent does not own it, so it is taken out again afterwards.
            parent.addAndMakeVisible (slider);
            slider.setLookAndFeel (&look);
            juce::Image image (juce::Image::ARGB, w, h, true);
            {
                juce::Graphics g (image);
                slider.paintEntireComponent (g, false);
            }
            slider.setLookAndFeel (nullptr);
            parent.removeChildComponent (&slider);
            return image;
        };
        const auto expectColour = [&] (juce::Colour colour, const char* where)
        {
            SCOPED_TRACE (where);
            EXPECT_GT (colour.getAlpha(), 0xC0);
            EXPECT_NEAR (colour.getRed(), expected.getRed(), 12);
            EXPECT_NEAR (colour.getGreen(), expected.getGreen(), 12);
        };

        // Knob at 0.5: the pointer stands straight up, the value band passes nine o'clock.
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setRotaryParameters (startAngle, endAngle, true);
        // The pointer covers rows 32 to 44, so row 38 is its middle, and column 39 borders the
        // centre line at x 40.
        const auto knobImage = paintInParent (knob, 80, 80);
        // R 40, centre (40, 48): pointer from 0.1 R to 0.4 R above the centre, band at 0.65..0.715 R.
        expectColour (knobImage.getPixelAt (39, 38), "pointer");
        expectColour (knobImage.getPixelAt ((int) (40.0f - 0.68f * 40.0f), 48), "value band");

        // Vertical slider at 0.5: the round thumb in the middle of the track.
        juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        const auto verticalImage = paintInParent (vertical, 40, 100);
        expectColour (verticalImage.getPixelAt (20, 50), "vertical thumb");
    }
}
