/*
 * Paints sliders through their looks into clear off-screen images and reads chosen pixels, so a
 * failure points at a place on the control rather than at a whole picture. The handle is tested
 * without painting: synthetic mouse events move it inside a parent, and its position and callbacks
 * are compared with the expected values. Geometry helpers that return rectangles are called
 * directly. The looks are configured through public fields and repainted with the new values, so
 * within a test the setter or assignment has to come before the paint.
 */
#include "gui/kit/dynamics/FigmaTimeConstantSliderLAF.h"
#include "gui/kit/eq/SliderValuePicture.h"
#include "gui/kit/eq/Thumb.h"
#include "gui/kit/fx/FigmaScaleSliderLAF.h"
#include "gui/kit/knobs/EQSliderLAF.h"
#include "gui/kit/time/BoxedFieldPainter.h"
#include "gui/kit/time/DelayRateSliderLAF.h"
#include "gui/kit/time/SliderWithScrollingTextLAF.h"
#include "tests/support/PressEvents.h"

#include <gtest/gtest.h>

// The section views' linear looks, the analyser handle and the value-placed picture.
namespace
{
juce::Image paintSlider (juce::Slider& slider, juce::LookAndFeel& look)
{
    // The look is attached for this one paint and detached before returning, so the slider keeps
    // no pointer to a look that a caller may destroy first. Pixels nothing was drawn on keep alpha
    // 0, as the image starts out clear.
    slider.setLookAndFeel (&look);
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    {
        juce::Graphics g (image);
        slider.paintEntireComponent (g, false);
    }
    slider.setLookAndFeel (nullptr);
    return image;
}

// Drags the thumb by (dx, dy) in one step from a press at its centre.
void drag (Thumb& thumb, int dx, int dy)
{
    // The fixed press point is the centre of a 10 x 10 thumb, the size the drag table uses. Both
    // events carry it as the press position, so the offset between them is exactly (dx, dy).
    const juce::Point<float> down { 5.0f, 5.0f };
    thumb.mouseDown (mouseOn (thumb, down, down));
    thumb.mouseDrag (mouseOn (thumb, down + juce::Point<float> ((float) dx, (float) dy), down));
}

} // namespace

// The press has to come before the drag because the limits are empty until then. The parent is 200
// x 100, so the limits are 200 x 81 and a 10 px thumb can go no further than x 190 and y 71.
TEST (Thumb, DragStopsAtTheParentsEdgesLeavingTheBottom19PixelsFree)
{
    juce::Component parent;
    parent.setSize (200, 100);
    Thumb thumb;
    thumb.setBounds (90, 40, 10, 10);
    parent.addAndMakeVisible (thumb);
    juce::Point<double> reported;
    thumb.onMove = [&] (juce::Point<double> p) { reported = p; };

    struct Case
    {
        const char* name;
        int dx, dy;
        juce::Point<int> expected;
    };
    // The cases build on one another: each drag starts where the last one left the thumb, so their
    // order matters. From (190, 0), moving by (-50, 400) gives x 140 and a y held at 81 - 10 = 71.
    const Case cases[] = {
        { "inside", 10, 5, { 100, 45 } },
        { "past the right edge", 500, 0, { 190, 45 } },
        { "above the top", 0, -300, { 190, 0 } },
        { "below the bottom", -50, 400, { 140, 71 } },
        { "past the left edge", -900, 0, { 0, 71 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        drag (thumb, c.dx, c.dy);
        EXPECT_EQ (thumb.getPosition(), c.expected);
        EXPECT_EQ (reported, c.expected.toDouble());
    }
    EXPECT_EQ (thumb.dragLimits(), juce::Rectangle<int> (0, 0, 200, 81));
}

TEST (Thumb, BeforeAnyPressItKeeps20PixelsInsideAndReportsDoubleClicks)
{
    juce::Component parent;
    parent.setSize (200, 100);
    Thumb thumb;
    thumb.setBounds (50, 40, 30, 30);
    parent.addAndMakeVisible (thumb);
    const juce::Point<float> down { 5.0f, 5.0f };
    // A drag without a press first: the limits are still empty, the constrainer holds it.
    thumb.mouseDrag (mouseOn (thumb, down + juce::Point<float> (1000.0f, 0.0f), down));
    // With no limits set, the thumb may leave the parent until 20 of its 30 pixels remain inside:
    // its left edge stops at 180 and its right edge at 210.
    EXPECT_EQ (thumb.getRight(), 200 + 30 - 20);
    EXPECT_TRUE (thumb.dragLimits().isEmpty());

    int clicks = 0;
    thumb.onDoubleClick = [&] { ++clicks; };
    thumb.mouseDoubleClick (mouseOn (thumb, down, down));
    EXPECT_EQ (clicks, 1);
}

// The value moves the box linearly between the two offsets. The top end is 10 + 6 = 16, the bottom
// end 10 + 100 - 14 = 96, and 10 is halfway through -10 to 30, which gives 16 + 80 / 2 = 56.
TEST (DrawAtSliderValue, RangeEndsMapToTheOffsetsAndThePictureFollows)
{
    juce::Slider slider;
    slider.setRange (-10.0, 30.0);
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear (picture.getBounds(), juce::Colours::red);

    struct Case
    {
        const char* name;
        double value;
        int expectedY;
    };
    // Area (5, 10, 10, 100), top 6, bottom 14: maximum at 16, minimum at 96.
    const Case cases[] = { { "maximum", 30.0, 16 }, { "minimum", -10.0, 96 }, { "middle", 10.0, 56 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setValue (c.value, juce::dontSendNotification);
        // The canvas is taller than the area because the whole 100 px box moves: at the minimum it
        // reaches down to row 196. The area is rebuilt for each case since the call below changes
        // it in place.
        juce::Image canvas (juce::Image::ARGB, 20, 220, true);
        juce::Rectangle<int> area (5, 10, 10, 100);
        {
            juce::Graphics g (canvas);
            drawAtSliderValue (g, area, picture, slider, 6.0f, 14.0f);
        }
        EXPECT_EQ (area, juce::Rectangle<int> (5, c.expectedY, 10, 100));
        // The square picture is centred in the moved box: rows y + 45 to y + 55.
        EXPECT_EQ (canvas.getPixelAt (10, c.expectedY + 50).getRed(), 255);
        EXPECT_EQ (canvas.getPixelAt (10, c.expectedY + 40).getAlpha(), 0);
    }
}

TEST (EQSliderLAF, MeterModeDrawsTheLevelLineClampedToItsRange)
{
    EQSliderLAF look (true);
    look.setDarkMode (false);
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setSize (29, 90);
    slider.setValue (slider.getMaximum(), juce::dontSendNotification); // thumb out of the way at the top
    struct Case
    {
        const char* name;
        float floorDb, levelDb;
        int minRows, maxRows;
    };
    // The row bands are loose, as the line's ends depend on the track's insets. -66 dB is 6 / 72
    // of the way up from a -72 dB floor, and a twelfth of the slider's 90 rows is 7.5, inside the
    // band of 3 to 12. Levels below the floor or above 0 dB must give the same bands as the ends
    // themselves.
    const Case cases[] = { { "floor", -60.0f, -60.0f, 0, 0 },
                           { "below the floor", -60.0f, -80.0f, 0, 0 },
                           { "half", -60.0f, -30.0f, 30, 50 },
                           { "full", -60.0f, 0.0f, 70, 90 },
                           { "above full", -60.0f, 6.0f, 70, 90 },
                           { "-72 dB floor", -72.0f, -72.0f, 0, 0 },
                           { "above a -72 dB floor", -72.0f, -66.0f, 3, 12 },
                           { "half of -72 dB", -72.0f, -36.0f, 30, 50 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        look.levelFloorDb = c.floorDb;
        look.meterLevelDb = c.levelDb;
        const auto image = paintSlider (slider, look);
        // The level line in the value colour below the thumb, on the track's middle column.
        int rows = 0;
        for (int y = 20; y < image.getHeight(); ++y)
        {
            // A row counts when its red channel lies between 0x42 and 0x68 and it is nearly
            // opaque, which leaves room for blended edges.
            const auto p = image.getPixelAt (14, y);
            rows += std::abs (p.getRed() - 0x55) < 0x14 && p.getAlpha() > 0xC0 ? 1 : 0;
        }
        // The scan skips the top 20 rows where the thumb sits, so cases that expect a line are
        // credited with them: "full" needs 50 counted rows to reach 70. The upper bound takes the
        // count as it is.
        EXPECT_GE (rows + 20 * (c.minRows > 0 ? 1 : 0), c.minRows);
        EXPECT_LE (rows, c.maxRows);
    }
}

TEST (FigmaTimeConstantSliderLAF, SelectionFollowsWholeValuesAndTheTrackKeepsItsHeight)
{
    FigmaTimeConstantSliderLAF look;
    look.setDarkMode (false);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 2.0);
    slider.setSize (158, 36);
    // Every call repaints the slider at its current value and compares one pixel near the top of
    // the track exactly, so the probe columns 10, 80 and 148 must stay clear of text and rounded
    // edges.
    const auto selectionAt = [&] (int x)
    { return paintSlider (slider, look).getPixelAt (x, 3) == look.selectionColour; };
    struct Case
    {
        const char* name;
        double value;
        bool fast, slow, autoMode;
    };
    // The slider has no step interval, so it really holds 1.5. That value must select nothing
    // rather than round to a neighbour.
    const Case cases[] = { { "Fast", 0.0, true, false, false },
                           { "Slow", 1.0, false, true, false },
                           { "Auto", 2.0, false, false, true },
                           { "between", 1.5, false, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (selectionAt (10), c.fast);
        EXPECT_EQ (selectionAt (80), c.slow);
        EXPECT_EQ (selectionAt (148), c.autoMode);
    }

    struct Height
    {
        int sliderHeight, trackRows;
    };
    // The track is 20 rows high in a 40 px slider and shrinks to 8 when the slider has just 10.
    for (const auto& h : { Height { 10, 8 }, Height { 40, 20 } })
    {
        SCOPED_TRACE (h.sliderHeight);
        EXPECT_EQ (FigmaTimeConstantSliderLAF::segments (158, h.sliderHeight)[1].getHeight(), h.trackRows);
    }
}

TEST (FigmaScaleSliderLAF, ThumbSitsOnTheMiddleThirdAtOneAndNowhereOutsideTheRange)
{
    FigmaScaleSliderLAF look;
    look.setDarkMode (false);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (-1.0, 3.0);
    slider.setSize (150, 35);
    // The slider's own range reaches 3, so 2.5 arrives at the look unclamped. Of the 150 px width,
    // column 60 lies in the middle third and column 20 in the left one, which shows the bare track
    // for both values.
    for (const auto value : { 1.0, 2.5 })
    {
        SCOPED_TRACE (value);
        slider.setValue (value, juce::dontSendNotification);
        const auto image = paintSlider (slider, look);
        const auto middle = image.getPixelAt (60, 4), left = image.getPixelAt (20, 4);
        EXPECT_EQ (middle == look.thumbColour, value == 1.0);
        EXPECT_EQ (left, look.trackColour);
    }
}

TEST (BoxedFields, BoxWidthsAndTheDimmedStateAwayFromTheMouse)
{
    struct Case
    {
        const char* name;
        float width, maxBox, expectedBox, expectedName;
    };
    // Half a pixel is kept free at either side, so a 100 px field has 99 to share: 53 + 46 or 50 +
    // 49. At 40 px the 39 that remain are less than the box's maximum, and the name gets nothing.
    const Case cases[] = {
        { "narrow field: all to the box", 40.0f, SliderWithScrollingTextLAF::boxWidth, 39.0f, 0.0f },
        { "scrolling text", 100.0f, SliderWithScrollingTextLAF::boxWidth, 53.0f, 46.0f },
        { "delay rate", 100.0f, DelayRateSliderLAF::boxWidth, 50.0f, 49.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto l = BoxedFieldPainter::layout (0.0f, 0.0f, c.width, 30.0f, true, c.maxBox);
        EXPECT_FLOAT_EQ (l.box.getWidth(), c.expectedBox);
        EXPECT_FLOAT_EQ (l.name.getWidth(), c.expectedName);
        EXPECT_FLOAT_EQ (l.box.getRight(), c.width - 0.5f);
    }
    // Stacked, the box lies above the name and both take the full 59 px, so the maximum of 53 does
    // not apply. The heights, 24 and 25, add up to 50 less the two half-pixel margins.
    const auto above = BoxedFieldPainter::layout (0.0f, 0.0f, 60.0f, 50.0f, false, 53.0f);
    EXPECT_EQ (above.box, juce::Rectangle<float> (0.5f, 0.5f, 59.0f, 24.0f));
    EXPECT_EQ (above.name, juce::Rectangle<float> (0.5f, 24.5f, 59.0f, 25.0f));

    // Away from the mouse the frame is drawn at alpha 0x66 of the text colour.
    SliderWithScrollingTextLAF look (true);
    look.textColour = juce::Colour (0xFF000000);
    // The box pictures are removed so that the alpha read below comes from the frame. The box
    // spans x 46.5 to 99.5, which puts column 75 well away from its corners.
    look.lightBox = look.darkBox = {};
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setSize (100, 30);
    const auto image = paintSlider (slider, look);
    const auto frame = image.getPixelAt (75, 0); // the box's top edge
    EXPECT_NEAR (frame.getAlpha(), 0x66, 0x12);  // the 1 px line covers row 0 whole
}
