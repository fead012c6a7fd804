#include "gui/kit/KitAssets.h"
#include "gui/kit/carousel/SlidingImagePanel.h"
#include "gui/kit/meters/CompressorLinearSliderMeterLAF.h"
#include "gui/kit/meters/Histogram.h"
#include "gui/kit/meters/LinearGainReductionMeter.h"
#include "gui/kit/meters/LinearSliderWithMeter.h"

#include "tests/support/ParameterStateOwner.h"

#include <gtest/gtest.h>

// The gain-reduction bar and the compressor history, measured on their pixels.
namespace
{
juce::Image paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Rows whose middle pixel is mostly the (black) bar over the light track.
int barLength (const juce::Image& image)
{
    int rows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (3, y).getRed() < 0x60)
            ++rows;
    return rows;
}
} // namespace

TEST (LinearGainReductionMeter, FullAtTheRangeEmptyAboveZeroReleasingPerPaint)
{
    Gui::LinearGainReductionMeter meter;
    meter.setSize (6, 106);
    meter.barColour = juce::Colours::black;

    struct Case
    {
        float levelDb;
        int expectedRows;
    };
    const Case cases[] = { { -30.0f, 100 }, { 3.0f, 0 }, { -10.0f, 53 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levelDb);
        meter.smoothed = 0.0f;
        meter.level = c.levelDb;
        EXPECT_NEAR (barLength (paintOnce (meter)), c.expectedRows, 2);
    }

    // From -12 dB to none: 20 % of what is left goes per paint.
    meter.level = -12.0f;
    paintOnce (meter);
    meter.level = 0.0f;
    paintOnce (meter);
    EXPECT_NEAR (meter.smoothed, -9.6f, 1e-4f);
}

TEST (Histogram, FlatHistoriesDrawTheirEdgeLinesOnly)
{
    Gui::Meters::Histogram histogram;
    histogram.setSize (160, 73);
    histogram.setDarkMode (true);
    // An empty ring would have no place to write: a zero width keeps one element.
    histogram.setSize (0, 73);
    histogram.pushValues (-20.0f, -3.0f, -25.0f);
    histogram.setSize (160, 73);

    const auto image = paintOnce (histogram);
    // No gain reduction: the 2 px line along the top edge, in the reduction colour.
    const auto top = image.getPixelAt (80, 0);
    EXPECT_GT (top.getRed(), top.getBlue() + 40) << top.toDisplayString (true);
    // Flat levels at -60 dB fill nothing above the bottom edge.
    const auto blank = paintOnce (histogram);
    EXPECT_EQ (blank.getPixelAt (150, 50), image.getPixelAt (150, 50));

    // A level history that moves fills under its curve.
    for (int i = 0; i < 160; ++i)
        histogram.pushValues (i % 2 == 0 ? -12.0f : -24.0f, 0.0f, -60.0f);
    const auto filled = paintOnce (histogram);
    EXPECT_NE (filled.getPixelAt (150, 50), image.getPixelAt (150, 50));
}

TEST (Histogram, FillsAndLinesFollowWhatTheRingsHold)
{
    constexpr int w = 160, h = 73;
    // The dark background alone, clipped as the histogram clips it.
    juce::Image background (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (background);
        juce::Path clip;
        clip.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 8.0f);
        g.reduceClipRegion (clip);
        KitAssets::vector (KitAssets::Vector::histogramBackgroundDark)
            ->drawWithin (g, { 0.0f, 0.0f, (float) w, (float) h }, juce::RectanglePlacement::centred, 1.0f);
    }

    struct Case
    {
        const char* name;
        float levelA, levelB; // input, alternating per column
        float reductionA, reductionB;
        bool levelFill, topLine;
    };
    const Case cases[] = {
        { "all flat at rest", -60.0f, -60.0f, 0.0f, 0.0f, false, true },
        { "moving input", -12.0f, -24.0f, 0.0f, 0.0f, true, true },
        { "moving reduction", -60.0f, -60.0f, -3.0f, -6.0f, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Gui::Meters::Histogram histogram;
        histogram.setSize (w, h);
        histogram.setDarkMode (true);
        for (int i = 0; i < w; ++i)
            histogram.pushValues (i % 2 == 0 ? c.levelA : c.levelB, i % 2 == 0 ? c.reductionA : c.reductionB, -60.0f);
        const auto image = paintOnce (histogram);

        // Right of the transfer panel, between two grid lines.
        EXPECT_EQ (image.getPixelAt (150, 50) == background.getPixelAt (150, 50), ! c.levelFill);
        // Only a flat reduction draws the line along the top edge, in the reduction colour.
        const auto top = image.getPixelAt (150, 0);
        const auto reference = background.getPixelAt (150, 0);
        if (c.topLine)
        {
            EXPECT_GT (top.getRed(), reference.getRed() + 40) << top.toDisplayString (true);
        }
        else
        {
            EXPECT_EQ (top, reference) << top.toDisplayString (true);
        }
        // Flat output at -60 dB: its 0.5 px line stays on the bottom edge, nothing above it.
        if (! c.levelFill)
        {
            EXPECT_EQ (image.getPixelAt (150, h - 8), background.getPixelAt (150, h - 8));
        }
    }
}

TEST (SectionMeters, ZeroSizesPaintNothing)
{
    ParameterStateOwner owner ({});
    SlidingImagePanel carousel ({}, owner.state);
    Gui::LinearGainReductionMeter meter;
    Gui::Meters::Histogram histogram;
    LinearSliderWithMeter sliderWithMeter ("THRESH");
    meter.level = -12.0f;

    using Size = juce::Point<int>;
    const std::vector<Size> anyZero { { 0, 0 }, { 0, 80 }, { 80, 0 } };
    struct Case
    {
        const char* name;
        juce::Component* component;
        std::vector<Size> sizes;
    };
    // The bar's track has a width of its own; its parent clips it.
    const Case cases[] = { { "carousel", &carousel, anyZero },
                           { "gain reduction", &meter, { { 0, 0 }, { 6, 0 } } },
                           { "histogram", &histogram, anyZero },
                           { "slider with meter", &sliderWithMeter, anyZero } };
    for (const auto& c : cases)
        for (const auto size : c.sizes)
        {
            SCOPED_TRACE (juce::String (c.name) + " " + size.toString());
            c.component->setSize (size.x, size.y);
            juce::Image image (juce::Image::ARGB, 8, 8, true);
            juce::Graphics g (image);
            c.component->paintEntireComponent (g, false);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
        }
}

TEST (CompressorLinearSliderMeterLAF, DrawsOnlyItsTwoPicturesAroundTheThumb)
{
    const auto solid = [] (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        return image;
    };
    CompressorLinearSliderMeterLAF look;
    juce::Slider slider;
    slider.setBounds (10, 0, 20, 100);

    struct Case
    {
        const char* name;
        bool dark;
        juce::Colour firstColour;
    };
    for (const auto& c : { Case { "dark", true, juce::Colours::red }, Case { "light", false, juce::Colours::green } })
    {
        SCOPED_TRACE (c.name);
        look.darkMode = c.dark;
        look.darkFirst = solid (84, 56, juce::Colours::red);
        look.lightFirst = solid (68, 47, juce::Colours::green);
        look.darkSecond = look.lightSecond = solid (168, 56, juce::Colours::blue);

        juce::Image image (juce::Image::ARGB, 40, 100, true);
        {
            juce::Graphics g (image);
            look.drawLinearSlider (g, 0, 0, 20, 100, 50.0f, 0.0f, 100.0f, juce::Slider::LinearVertical, slider);
        }
        // The first picture fitted into (2, -1, 36, 116) around the thumb at 50: centred on y 57.
        EXPECT_EQ (image.getPixelAt (5, 57), c.firstColour);
        EXPECT_EQ (image.getPixelAt (5, 30).getAlpha(), 0);
        // Second picture over it: 12 px wide from x 14, centred on y 39.
        EXPECT_EQ (image.getPixelAt (20, 39), juce::Colours::blue);
        // No track, no value: the rest stays clear.
        EXPECT_EQ (image.getPixelAt (20, 90).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (38, 5).getAlpha(), 0);

        // Missing pictures are skipped.
        look.darkFirst = look.lightFirst = look.darkSecond = look.lightSecond = {};
        juce::Image blank (juce::Image::ARGB, 40, 100, true);
        juce::Graphics g (blank);
        look.drawLinearSlider (g, 0, 0, 20, 100, 50.0f, 0.0f, 100.0f, juce::Slider::LinearVertical, slider);
        EXPECT_EQ (blank.getPixelAt (20, 39).getAlpha(), 0);
    }
}

TEST (Histogram, TransferCurveBendsAtTheThreshold)
{
    const float w = 150.0f, h = 60.0f;
    // Knee 1: the corner sits at the threshold point; ratio 1: one straight line to the top.
    const auto hard = Gui::Meters::Histogram::transferCurve (w, h, -30.0f, 1.0f, 4.0f);
    const auto tx = 0.1f * w + (2.0f * w / 3.0f - 0.1f * w) * 0.5f;
    const juce::Point<float> threshold { tx, h / 2.0f };
    juce::Point<float> nearest;
    hard.getNearestPoint (threshold, nearest);
    EXPECT_LT (nearest.getDistanceFrom (threshold), 0.01f);
    const auto straight = Gui::Meters::Histogram::transferCurve (w, h, -30.0f, 1.0f, 1.0f);
    EXPECT_NEAR (straight.getBounds().getY(), 0.0f, 1e-3f);
    EXPECT_NEAR (straight.getBounds().getRight(), 2.0f * w / 3.0f, 1e-3f);

    // Ratio and knee below 1 are taken as 1: a finite curve.
    const auto clamped = Gui::Meters::Histogram::transferCurve (w, h, -30.0f, 0.0f, 0.0f);
    EXPECT_TRUE (std::isfinite (clamped.getBounds().getHeight()));
    EXPECT_EQ (clamped.getBounds(), straight.getBounds());
}

TEST (LinearSliderWithMeter, CaptionShowsTheNameOrTheValueWhilePressed)
{
    LinearSliderWithMeter widget ("THRESH");
    widget.setSize (40, 200);
    widget.slider.setRange (-60.0, 0.0);
    widget.slider.setValue (-7.9);
    EXPECT_EQ (widget.slider.getBounds(), juce::Rectangle<int> (0, 0, 40, 188));

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, &widget.slider, &widget.slider, now, {}, now, 1, false };
    EXPECT_EQ (widget.captionText(), "THRESH");
    widget.mouseDown (press);
    EXPECT_EQ (widget.captionText(), "-7dB");
    widget.mouseUp (press);
    EXPECT_EQ (widget.captionText(), "THRESH");

    // Ten pixels high: all of it goes to the caption.
    widget.setSize (40, 10);
    EXPECT_EQ (widget.slider.getHeight(), 0);
}
