/*
 * Paints each section button look into a transparent image and checks chosen pixels for colour,
 * opacity and position. The tests share one path: configure the look where needed, size the button
 * and set its toggle and enabled state, paint it through paintButton, then read pixels back. Looks
 * and buttons are often kept across several paints, so the order of state changes within a test
 * matters. The sampled coordinates belong to the button sizes set in each test; changing a size
 * means working them out again.
 */
#include "gui/kit/buttons/DelayPingPongButtonLAF.h"
#include "gui/kit/buttons/FigmaResetButtonLAF.h"
#include "gui/kit/buttons/PowerButtonLAF.h"
#include "gui/kit/eq/PeakButtonLAF.h"
#include "gui/kit/eq/ShelfButtonLAF.h"
#include "gui/kit/fx/HarmonizerBypassButtonLAF.h"

#include <gtest/gtest.h>

// The section views' button looks, measured on their pixels.
namespace
{
// The button must already have its size, because the image takes its dimensions from it. The image
// starts fully transparent, so any alpha in the result comes from the painting. The inner block
// ends the Graphics before the image is handed back.
juce::Image paintButton (juce::Button& button, juce::LookAndFeel& look)
{
    button.setLookAndFeel (&look);
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
    }
    button.setLookAndFeel (nullptr);
    return image;
}

// Compares red, green and blue only; where opacity matters, the test checks alpha on its own.
void expectColour (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance);
}

// Alpha has to exceed 64 of 255, about a quarter, so the faint edge of an antialiased stroke does
// not count as ink.
bool inked (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() > 0x40;
}
} // namespace

TEST (SectionButtonLooks, PowerSymbolBrightWhileRunningDimWhenBypassedOrDisabled)
{
    struct Case
    {
        const char* name;
        bool dark, bypassed, enabled;
        juce::uint32 expected;
    };
    const Case cases[] = {
        { "light running", false, false, true, 0xFF4C596A },   { "light bypassed", false, true, true, 0x99BBC5D4 },
        { "light disabled", false, false, false, 0x99BBC5D4 }, { "dark running", true, false, true, 0xFF929AA5 },
        { "dark bypassed", true, true, true, 0xFF5B6067 },     { "dark disabled", true, true, false, 0xFF5B6067 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PowerButtonLAF look;
        look.setDarkMode (c.dark);
        juce::ToggleButton button;
        button.setSize (20, 20);
        // Toggled on means bypassed here, so the bright symbol belongs to the off state.
        button.setToggleState (c.bypassed, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // The stem of the symbol runs down the middle from the gap at the top.
        const auto stem = paintButton (button, look).getPixelAt (10, 6);
        const juce::Colour expected (c.expected);
        expectColour (stem, expected);
        // The factor leaves room for a stem that covers its pixel only in part. An expected 0xFF
        // gives a target of 223 and accepts about 191 to 255, while 0x99 gives 134 and accepts 102
        // to 165, so the two ranges stay apart.
        EXPECT_NEAR (stem.getAlpha(), expected.getAlpha() * 0.875, 0x20);
    }
    EXPECT_EQ (PowerButtonLAF().inactiveColour, juce::Colour (0xFFBBC5D4)); // until the first switch
}

TEST (SectionButtonLooks, ResetIconTakesTheFirstColourWhileDisabledAndTheSecondWhenEnabledAgain)
{
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        FigmaResetButtonLAF look;
        look.setDarkMode (dark);
        juce::TextButton button ("Reset");
        button.setSize (dark ? 22 : 23, dark ? 18 : 19);
        // Every solid pixel of the icon is in one colour.
        const auto expectOnly = [&] (juce::Colour expected)
        {
            // Pixels with alpha of 224 or less are skipped, which leaves out the antialiased rim.
            // The ASSERT below returns from this lambda only, so the test still goes on to its
            // next state.
            const auto image = paintButton (button, look);
            int solid = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 0xE0)
                    {
                        ++solid;
                        ASSERT_LT (
                            std::abs (p.getRed() - expected.getRed()) + std::abs (p.getBlue() - expected.getBlue()), 12)
                            << x << "," << y;
                    }
            // Without this count an icon that painted nothing would pass, since no pixel would
            // have been compared.
            EXPECT_GT (solid, 20);
        };
        expectOnly (look.secondColour);
        button.setEnabled (false);
        expectOnly (look.firstColour);
        button.setEnabled (true);
        expectOnly (look.secondColour);
    }
}

TEST (SectionButtonLooks, PingPongShowsTwoRingsWhenOnAndOneCentredRingWhenOff)
{
    DelayPingPongButtonLAF look;
    look.setDarkMode (false);
    juce::ToggleButton button;
    button.setSize (60, 40);
    // Rings 10 across at row k / 2 + 10 = 20: off one from x 25 to 35, on two from 21 to 31 and 28 to 38.
    const auto off = paintButton (button, look);
    // The single ring is centred on x 30: ink at both sides, none in its hollow middle, and none
    // at 21, where the left ring of the pair would start.
    EXPECT_TRUE (inked (off, 25, 20));
    EXPECT_TRUE (inked (off, 34, 20));
    EXPECT_FALSE (inked (off, 21, 20));
    EXPECT_FALSE (inked (off, 30, 20));
    EXPECT_NEAR (off.getPixelAt (25, 20).getAlpha(), 0xCC, 0x30);

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintButton (button, look);
    EXPECT_TRUE (inked (on, 21, 20));
    EXPECT_TRUE (inked (on, 37, 20));
    EXPECT_FALSE (inked (on, 17, 20));
    EXPECT_GT (on.getPixelAt (21, 20).getAlpha(), 0xDD);
    expectColour (on.getPixelAt (21, 20), juce::Colour (0xFF4C596A));

    // On but disabled: the two rings at alpha 0xCC, as when off.
    button.setEnabled (false);
    const auto disabled = paintButton (button, look);
    EXPECT_TRUE (inked (disabled, 37, 20));
    EXPECT_NEAR (disabled.getPixelAt (21, 20).getAlpha(), 0xCC, 0x30);
    // The tolerance above reaches up to 0xFC and so overlaps the range of the enabled rings; this
    // limit is what tells the two states apart.
    EXPECT_LT (disabled.getPixelAt (21, 20).getAlpha(), 0xDD);
    // The dark theme check below reuses this button, still toggled on, and expects the enabled
    // colour.
    button.setEnabled (true);

    look.setDarkMode (true);
    expectColour (paintButton (button, look).getPixelAt (21, 20), juce::Colour (0xFF949EAC));
}

TEST (SectionButtonLooks, ShelfForkSideAndOffStateAlpha)
{
    for (const auto forkOnLeft : { true, false })
    {
        SCOPED_TRACE (forkOnLeft ? "fork left" : "fork right");
        ShelfButtonLAF look;
        look.forkOnLeft = forkOnLeft;
        juce::ToggleButton button;
        button.setSize (42, 22);
        const auto off = paintButton (button, look);
        button.setToggleState (true, juce::dontSendNotification);
        const auto lit = paintButton (button, look);
        // W' = 40, H' = 20: the flat arm runs along the middle row (c = 11), the fork 6 px above and below.
        EXPECT_EQ (inked (lit, 34, 11), forkOnLeft);
        EXPECT_EQ (inked (lit, 8, 11), ! forkOnLeft);
        const auto forkX = forkOnLeft ? 8 : 34;
        // The fork is read at row 5, which is 11 - 6. The cast matters: integer division would
        // give 0 whenever the off alpha is below the lit one.
        EXPECT_NEAR (off.getPixelAt (forkX, 5).getAlpha() / (double) lit.getPixelAt (forkX, 5).getAlpha(), 0.5, 0.06);
        // Background inside the frame: tinted when on, clear when off.
        EXPECT_GT (lit.getPixelAt (20, 16).getAlpha(), 0);
        EXPECT_EQ (off.getPixelAt (20, 16).getAlpha(), 0);
    }
}

TEST (SectionButtonLooks, PeakSymbolIsFaintWhenOff)
{
    PeakButtonLAF look;
    juce::ToggleButton button;
    button.setSize (42, 22);
    int onInk = 0, offInk = 0;
    for (const auto on : { true, false })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = paintButton (button, look);
        int maxAlpha = 0;
        // Rows 3 to 18 and columns 3 to 38 leave out three pixels along each edge of the 42 by 22
        // button, so the frame does not count as symbol ink.
        for (int y = 3; y < 19; ++y)
            for (int x = 3; x < 39; ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());
        (on ? onInk : offInk) = maxAlpha;
    }
    EXPECT_GT (onInk, 0xE0);
    EXPECT_NEAR (offInk, 0x66, 0x18);
}

TEST (SectionButtonLooks, VoiceSwitchMovesItsThumbAndRecoloursItsIconOncePerTheme)
{
    HarmonizerBypassButtonLAF look (1);
    look.setDarkMode (false);
    juce::ToggleButton button;
    button.setSize (22, 31);

    // Icon ink in the upper 19 px: its darkest stroke pixel.
    const auto iconColour = [&]
    {
        // Picks the most opaque pixel, the first in row order on a tie. A blank area leaves the
        // initial transparent black, which fails the colour comparisons.
        const auto image = paintButton (button, look);
        juce::Colour best;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 22; ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best;
    };
    expectColour (iconColour(), juce::Colour (0xFF555D6A), 10);
    // The second call asks for the theme already set and must leave the icon alone; the switch
    // back to light then has to restore the first colour.
    look.setDarkMode (true);
    look.setDarkMode (true);
    expectColour (iconColour(), juce::Colour (0xFF929AA5), 10);
    look.setDarkMode (false);
    expectColour (iconColour(), juce::Colour (0xFF555D6A), 10);

    // The thumb is the brightest part of the light switch: centre x 16 sounding, 6 bypassed.
    const auto thumbCentre = [&]
    {
        const auto image = paintButton (button, look);
        // The middle of the run of pixels as bright as the brightest.
        int best = 0;
        int brightness[22] {};
        for (int x = 0; x < 22; ++x)
        {
            const auto c = image.getPixelAt (x, 19 + 5);
            brightness[x] = c.getAlpha() > 0xC0 ? c.getRed() + c.getGreen() + c.getBlue() : 0;
            best = juce::jmax (best, brightness[x]);
        }
        int sum = 0, count = 0;
        for (int x = 0; x < 22; ++x)
            if (brightness[x] >= best - 12)
            {
                sum += x;
                ++count;
            }
        // The added 0.5 turns a mean of pixel indices into a coordinate: bright pixels 13 to 18
        // average 15.5, so the centre is 16. If no pixel of the row is above alpha 0xC0, all 22
        // are averaged to 11, which misses both expected positions by more than the tolerance.
        return count > 0 ? (double) sum / count + 0.5 : -1.0;
    };
    EXPECT_NEAR (thumbCentre(), 16, 3);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_NEAR (thumbCentre(), 6, 3);
}
