/*
 * These tests drive the level bars by painting them, since each paint advances the fall and the
 * peak hold by one step. The single bar is checked for clamping, fall and hold, and its
 * coefficient function for its formula and zero inputs. The two-bar column is then checked for its
 * text readout and for the place of its slider thumb. The number of paints between a change and a
 * check is part of what is tested.
 */
#include "gui/kit/meters/LinearDualMeterWithSlider.h"

#include <gtest/gtest.h>

#include <cmath>

// The master level bars: ballistics run once per paint.
namespace
{
// The size is raised to at least 1 x 1 because an image needs a positive size. The picture itself
// is thrown away; callers want the state that painting leaves in the component.
void paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}
} // namespace

TEST (LinearGainMeter, RisesAtOnceFallsByItsCoefficientAndHoldsItsPeak)
{
    Gui::LinearGainMeter meter;
    meter.setSize (6, 229);
    // Set by hand so that the fall per paint is known: 0.9 of the old value is kept and 0.1 of the
    // new level is added.
    meter.fallCoefficient = 0.9f;

    meter.level = 3.0f; // above full scale
    paintOnce (meter);
    // Painting writes the clamped value back to the level, so 3 becomes 0 here and -80 becomes -60
    // below.
    EXPECT_FLOAT_EQ (meter.level, 0.0f);
    EXPECT_FLOAT_EQ (meter.displayed, 0.0f);
    EXPECT_FLOAT_EQ (meter.peak, 0.0f);

    meter.level = -80.0f;
    paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.level, -60.0f);
    // One step from 0 towards -60 gives 0.9 * 0 + 0.1 * -60 = -6.
    EXPECT_NEAR (meter.displayed, 0.1f * -60.0f, 1e-4f);

    // The peak stays for 60 paints after its last rise, then drops to the floor.
    for (int i = 2; i < Gui::LinearGainMeter::peakHoldPaints; ++i)
        paintOnce (meter);
    // One paint above and 58 in the loop make 59 since the peak last rose, so it still holds; the
    // next paint is the 60th and releases it.
    EXPECT_FLOAT_EQ (meter.peak, 0.0f);
    paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.peak, -60.0f);
}

TEST (LinearGainMeter, FallCoefficientFollowsTheRateAndIsZeroUnprepared)
{
    // 48000 / 1024 is 46.875 steps a second, times 0.5 s is 23.4375, and exp (-1 / 23.4375) is
    // about 0.9582.
    EXPECT_NEAR (Gui::LinearGainMeter::fallCoefficientFor (48000.0, 0.5f), 0.9582f, 1e-4f);
    EXPECT_NEAR (Gui::LinearGainMeter::fallCoefficientFor (44100.7, 0.5f), std::exp (-1.0f / (44100.0f / 1024.0f * 0.5f)),
                 1e-6f);
    // A zero rate or time would otherwise divide by zero. A coefficient of 0 keeps nothing of the
    // old value, so an unprepared bar jumps straight to its level.
    EXPECT_FLOAT_EQ (Gui::LinearGainMeter::fallCoefficientFor (0.0, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (Gui::LinearGainMeter::fallCoefficientFor (48000.0, 0.0f), 0.0f);
}

TEST (LinearDualMeterWithSlider, ReadoutShowsTheLowerHeldPeak)
{
    struct Case
    {
        float leftDb, rightDb;
        const char* text;
    };
    // The lower side is shown, cut towards zero: -12.7 and -3 read -12dB, and -0.4 reads 0dB
    // without a minus sign. The text turns to -inf somewhere between -58.9 and -59.
    const Case cases[] = {
        { -12.7f, -3.0f, "-12dB" }, { -0.4f, -0.2f, "0dB" }, { -59.0f, -3.0f, "-inf" },
        { -6.0f, -60.0f, "-inf" },  { -58.9f, -40.0f, "-58dB" },
    };
    for (const auto& c : cases)
    {
        // A new column for each row, because held peaks from an earlier row would still be in
        // force after two paints.
        LinearDualMeterWithSlider column ("IN");
        column.setSize (54, 284);
        column.setLevels (c.leftDb, c.rightDb);
        // The column reads the peaks before its bars paint: the readout follows one paint later.
        paintOnce (column);
        paintOnce (column);
        EXPECT_EQ (column.readoutLabel.getText(), juce::String (c.text)) << c.leftDb << ", " << c.rightDb;
        EXPECT_EQ (column.nameLabel.getText(), juce::String ("IN"));
    }
}

TEST (LinearSliderMeterLAF, DrawsItsThumbPictureOverItsShadowAtTheSliderPosition)
{
    LinearSliderMeterLAF look;
    struct Case
    {
        const char* name;
        // A reference, so the look must outlive the table.
        const juce::Image& image;
        int width, height;
    };
    const Case pictures[] = { { "dark thumb", look.darkThumb, 168, 56 },
                              { "light thumb", look.lightThumb, 168, 56 },
                              { "light shadow", look.lightShadow, 68, 47 },
                              { "dark shadow", look.darkShadow, 84, 56 } };
    for (const auto& c : pictures)
    {
        ASSERT_TRUE (c.image.isValid()) << c.name;
        EXPECT_EQ (c.image.getWidth(), c.width) << c.name;
        EXPECT_EQ (c.image.getHeight(), c.height) << c.name;
    }

    for (const auto dark : { true, false })
    {
        LinearDualMeterWithSlider column ("OUT");
        column.setDarkMode (dark);
        column.setSize (54, 284);
        column.gainSlider.setRange (-24.0, 24.0);
        for (const auto value : { -24.0, 0.0, 24.0 })
        {
            column.gainSlider.setValue (value, juce::dontSendNotification);
            juce::Image image (juce::Image::ARGB, 54, 284, true);
            {
                juce::Graphics g (image);
                column.paintEntireComponent (g, false);
            }
            // The slider reports the position in its own coordinates, so its top is added to get
            // the row in the column's image.
            const auto y = column.gainSlider.getY() + juce::roundToInt (column.gainSlider.getPositionOfValue (value));
            // The thumb is opaque at its centre and about 16 pixels high.
            EXPECT_GT (image.getPixelAt (27, y).getAlpha(), 200) << dark << " " << value;
            // Twelve pixels above the centre lies beyond the thumb's half height of about 8, so an
            // opaque pixel here would mean a thumb that is too tall or misplaced.
            EXPECT_LT (image.getPixelAt (5, y - 12).getAlpha(), 200) << dark << " " << value;
        }
    }
}
