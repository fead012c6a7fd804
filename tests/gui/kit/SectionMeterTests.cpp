#include "gui/kit/meters/Histogram.h"
#include "gui/kit/meters/LinearGainReductionMeter.h"
#include "gui/kit/meters/LinearSliderWithMeter.h"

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
