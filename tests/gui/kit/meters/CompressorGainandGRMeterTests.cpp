#include "gui/kit/meters/CompressorGainandGRMeter.h"
#include "tests/support/PressEvents.h"

#include <gtest/gtest.h>

// The dynamics threshold column: its bars, scale, value box and name, painted headless.
namespace
{
constexpr int meterWidth = 50, meterHeight = 164;

struct MeterRig
{
    MeterRig()
    {
        meter.setSize (meterWidth, meterHeight);
        meter.thresholdSlider.setRange (-60.0, 0.0, 0.01);
    }

    // The column with its children, as the view shows it.
    juce::Image paintAll()
    {
        juce::Image image (juce::Image::ARGB, meterWidth, meterHeight, true);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        return image;
    }

    // The column's own drawing alone (scale and value box), without the slider's pictures.
    juce::Image paintOwn()
    {
        juce::Image image (juce::Image::ARGB, meterWidth, meterHeight, true);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    }

    CompressorGainandGRMeter meter { "COMP" };
};

bool isReductionOrange (juce::Colour c)
{
    return c.getAlpha() > 0 && c.getRed() > 200 && c.getGreen() < 140 && c.getBlue() < 60;
}

// Rows of a column where something is drawn, grouped into runs of touching rows.
std::vector<int> runCentres (const juce::Image& image, int x, int fromY, int toY)
{
    std::vector<int> centres;
    int start = -1;
    for (int y = fromY; y <= toY; ++y)
    {
        const auto drawn = y < toY && image.getPixelAt (x, y).getAlpha() > 0;
        if (drawn && start < 0)
            start = y;
        if (! drawn && start >= 0)
        {
            centres.push_back ((start + y - 1) / 2);
            start = -1;
        }
    }
    return centres;
}
} // namespace

TEST (CompressorGainandGRMeter, ValueTextsTruncateTowardZero)
{
    struct Case
    {
        float db;
        const char* text;
    };
    for (const auto& c : { Case { -3.7f, "-3dB" }, Case { 0.0f, "0dB" }, Case { -0.4f, "0dB" },
                           Case { -24.6f, "-24dB" }, Case { -60.0f, "-60dB" }, Case { 2.9f, "2dB" } })
    {
        SCOPED_TRACE (c.db);
        EXPECT_EQ (CompressorGainandGRMeter::decibelText (c.db), c.text);
    }
}

TEST (CompressorGainandGRMeter, ReductionBarHangsFromTheTopOverSixtyDecibels)
{
    struct Case
    {
        float reductionDb;
        int lengthPx;
    };
    // The bar's 110 px less its 3 px insets hold -60 dB; a deeper value is clamped.
    for (const auto& c : { Case { -30.0f, 55 }, Case { -60.0f, 104 }, Case { -85.0f, 104 }, Case { 0.0f, 0 } })
    {
        SCOPED_TRACE (c.reductionDb);
        MeterRig rig;
        rig.meter.thresholdSlider.setVisible (false);                         // its pictures would cover the bar
        rig.meter.reductionBar.trackColour = juce::Colours::transparentBlack; // leaves the bar's own coverage
        rig.meter.setLevels (-20.0f, c.reductionDb);
        const auto image = rig.paintAll();
        const auto column = rig.meter.reductionBar.getX() + 3;
        // The rows the bar covers at least half of; its rounded ends are partly covered pixels.
        int first = -1, last = -1;
        for (int y = 0; y < meterHeight; ++y)
            if (const auto pixel = image.getPixelAt (column, y); isReductionOrange (pixel) && pixel.getAlpha() >= 128)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        if (c.lengthPx == 0)
        {
            EXPECT_EQ (first, -1);
            continue;
        }
        EXPECT_NEAR (first, rig.meter.reductionBar.getY() + 3, 1);
        EXPECT_NEAR (last - first + 1, c.lengthPx, 1);
    }
}

TEST (CompressorGainandGRMeter, ElevenScaleMarksEachSideFromTheBarsBottomInsetToTheirTop)
{
    MeterRig rig;
    const auto image = rig.paintOwn();
    const auto top = rig.meter.levelBar.getY() + 3, bottom = top + rig.meter.levelBar.getHeight() - 6;
    for (const auto x : { 10, meterWidth - 10 })
    {
        SCOPED_TRACE (x);
        // Below the value box, above the name.
        const auto marks = runCentres (image, x, 20, 141);
        ASSERT_EQ (marks.size(), 11u);
        EXPECT_NEAR (marks.front(), top, 1);
        EXPECT_NEAR (marks.back(), bottom, 1);
        // Nothing between the marks and the bars.
        EXPECT_EQ (image.getPixelAt (15, top).getAlpha(), 0);
    }
}

TEST (CompressorGainandGRMeter, ThemeColoursTheBoxAndTheScale)
{
    struct Case
    {
        const char* name;
        bool dark;
        juce::uint32 box, scale, track;
    };
    for (const auto& c : { Case { "light", false, 0xFFCCD5E0, 0xFF4C596A, 0xFFBBC5D4 },
                           Case { "dark", true, 0xFF555D6A, 0xFFBFC8D4, 0xFF555D6A } })
    {
        SCOPED_TRACE (c.name);
        MeterRig rig;
        rig.meter.setDarkMode (c.dark);
        const auto image = rig.paintOwn();
        EXPECT_EQ (image.getPixelAt (meterWidth / 2, 10), juce::Colour (c.box));

        // The -60 mark's rows: the scale colour at 70 % opacity.
        const auto bottom = rig.meter.levelBar.getBottom() - 3;
        auto mark = image.getPixelAt (10, bottom);
        if (image.getPixelAt (10, bottom - 1).getAlpha() > mark.getAlpha())
            mark = image.getPixelAt (10, bottom - 1);
        const juce::Colour scale (c.scale);
        EXPECT_NEAR (mark.getRed(), scale.getRed(), 3);
        EXPECT_NEAR (mark.getGreen(), scale.getGreen(), 3);
        EXPECT_NEAR (mark.getBlue(), scale.getBlue(), 3);
        EXPECT_LE (mark.getAlpha(), 0xB2 + 1);
        EXPECT_GT (mark.getAlpha(), 0x40);

        EXPECT_EQ (rig.meter.levelBar.trackColour, juce::Colour (c.track));
        EXPECT_EQ (rig.meter.reductionBar.trackColour, juce::Colour (c.track));
        EXPECT_EQ (rig.meter.levelBar.barColour, scale);
        EXPECT_EQ (rig.meter.reductionBar.barColour, juce::Colour (CompressorGainandGRMeter::reductionColour));
    }
}

TEST (CompressorGainandGRMeter, ValueBoxHoldsTheDeepestReductionThenFollowsAgain)
{
    MeterRig rig;
    auto& meter = rig.meter;
    rig.paintAll();
    EXPECT_EQ (meter.valueLabel.getText(), "0dB");

    meter.setLevels (-20.0f, -3.7f);
    rig.paintAll();
    EXPECT_EQ (meter.valueLabel.getText(), "-3dB");

    // A shallower reduction leaves the deepest on show for the hold, then the box follows it.
    meter.setLevels (-20.0f, -1.2f);
    for (int paint = 1; paint < CompressorGainandGRMeter::reductionHoldPaints; ++paint)
        rig.paintAll();
    EXPECT_EQ (meter.valueLabel.getText(), "-3dB");
    rig.paintAll();
    EXPECT_EQ (meter.valueLabel.getText(), "-1dB");

    // A steady reduction stays on show across the end of a hold; none at all shows 0dB.
    for (int paint = 0; paint < 3 * CompressorGainandGRMeter::reductionHoldPaints; ++paint)
    {
        rig.paintAll();
        ASSERT_EQ (meter.valueLabel.getText(), "-1dB") << paint;
    }
    meter.setLevels (-20.0f, 0.0f);
    for (int paint = 0; paint <= CompressorGainandGRMeter::reductionHoldPaints; ++paint)
        rig.paintAll();
    EXPECT_EQ (meter.valueLabel.getText(), "0dB");
}

TEST (CompressorGainandGRMeter, NameShowsTheThresholdOnlyWhileTheSliderIsHeld)
{
    MeterRig rig;
    auto& slider = rig.meter.thresholdSlider;
    rig.paintAll();
    EXPECT_EQ (rig.meter.nameLabel.getText(), "COMP");

    const auto press = pressOn (rig.meter.thresholdSlider, { 25.0f, 40.0f });
    slider.mouseDown (press);
    slider.setValue (-24.6); // where the drag has taken it
    rig.paintAll();
    EXPECT_EQ (rig.meter.nameLabel.getText(), "-24dB");

    slider.mouseUp (press);
    rig.paintAll();
    EXPECT_EQ (rig.meter.nameLabel.getText(), "COMP");
    EXPECT_NEAR (slider.getValue(), -24.6, 1e-6);
}

TEST (CompressorGainandGRMeter, ShortOrEmptyColumnsPaintSafely)
{
    for (const auto height : { 0, 20, 37 })
    {
        SCOPED_TRACE (height);
        CompressorGainandGRMeter meter ("DS");
        meter.setSize (height == 0 ? 0 : meterWidth, height);
        EXPECT_EQ (meter.thresholdSlider.getHeight(), 0);
        meter.setLevels (-90.0f, -90.0f);
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
    }
}

TEST (CompressorGainandGRMeter, RedrawsOnlyUntilItShowsTheNewestValues)
{
    MeterRig rig;
    auto& meter = rig.meter;
    rig.paintAll();
    EXPECT_TRUE (meter.showsSettled (-60.0f, 0.0f));
    EXPECT_TRUE (meter.showsSettled (-75.0f, 0.0f)) << "below the floor shows as the floor";
    EXPECT_FALSE (meter.showsSettled (-20.0f, 0.0f));

    meter.setLevels (-20.0f, -6.0f);
    rig.paintAll();
    EXPECT_TRUE (meter.showsSettled (-20.0f, -6.0f));

    // Less reduction: the bar releases over several paints and the box holds -6 for a while.
    meter.setLevels (-20.0f, 0.0f);
    int paints = 0;
    while (! meter.showsSettled (-20.0f, 0.0f) && paints < 1000)
    {
        rig.paintAll();
        ++paints;
    }
    EXPECT_GE (paints, CompressorGainandGRMeter::reductionHoldPaints);
    EXPECT_LT (paints, 1000);
    EXPECT_EQ (meter.valueLabel.getText(), "0dB");
    EXPECT_NEAR (meter.reductionBar.smoothed, 0.0f, 1e-3f);
}
