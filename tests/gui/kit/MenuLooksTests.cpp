/*
 * These tests cover the menu side of the looks: popup rows, combo-box arrows, the cog-wheel button
 * and the alert window's buttons. Most of them call a drawing method directly on a transparent
 * image, so highlight, tick and press states are plain arguments, while the enabled state is set
 * on a real component. They then compare chosen pixels, or the highest alpha in an area, with the
 * colour of that state. The text box of a menu row is checked as pure geometry.
 */
#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/menus/AlertWindowLAF.h"
#include "gui/kit/menus/CogWheelLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"
#include "gui/kit/menus/PopupMenuLAF.h"
#include "gui/kit/menus/PresetManagerComboBoxLAF.h"
#include "tests/gui/kit/LookPixels.h"

#include <gtest/gtest.h>

// Combo-box, menu, alert and cog-wheel looks, painted into images.
TEST (MenuLooks, RowTextBoxKeepsItsMarginsAndShrinksToNothing)
{
    struct Case
    {
        juce::Rectangle<int> row, textBox;
    };
    // For the 150 wide row, one pixel off each side leaves 148, a margin of 5 at both ends leaves
    // 138, then 15 at the left and 3 at the right leave 120, starting at 1 + 5 + 15 = 21. The
    // margins fit a twentieth of the width, rounded down and capped at 5: 40 gives 2, and 10 gives
    // 0. On narrow rows the indent takes only what is there, so the width stops at zero instead of
    // turning negative.
    const Case cases[] = {
        { { 0, 0, 150, 24 }, { 21, 1, 120, 22 } }, // m = 5: text 5 + 15 right of the inner row
        { { 0, 0, 40, 20 }, { 18, 1, 16, 18 } },   // m = 2
        { { 0, 0, 25, 20 }, { 17, 1, 3, 18 } },    // the indent takes all but 6, the end margin 3 of them
        { { 0, 0, 17, 20 }, { 16, 1, 0, 18 } },    // nothing left after the indent
        { { 0, 0, 10, 20 }, { 9, 1, 0, 18 } },     // m = 0, text box width 0
        { { 5, 30, 150, 2 }, { 26, 31, 120, 0 } }, // too low for text
    };
    for (const auto& c : cases)
        EXPECT_EQ (menuRowTextBox (c.row), c.textBox) << c.row.toString();
}

TEST (MenuLooks, RowsFillAndTickAsEachLookSays)
{
    GeneralComboBoxLAF general;
    PresetManagerComboBoxLAF preset;
    PopupMenuLAF popup;
    // Colours chosen by the test, so that the expected highlight and tick can be derived from them
    // with brighter (0.3f).
    popup.backgroundColour = juce::Colour (0xFF1F2229);
    popup.textColour = juce::Colour (0xFF929AA5);

    struct Case
    {
        const char* name;
        juce::LookAndFeel_V4* look;
        juce::Colour background, highlightedFill, tickColour;
        juce::Point<int> tickCentre; // on a 150 x 30 row
    };
    const Case cases[] = {
        { "general",
          &general,
          juce::Colour (0xFF1D2024),
          juce::Colour (0xFF1D2024).withBrightness (0.2f),
          juce::Colour (0xFF88929D),
          { 10, 15 } },
        { "preset",
          &preset,
          juce::Colour (0xFF1D2024),
          juce::Colour (0xFF1D2024).withBrightness (0.2f),
          juce::Colour (0xFF88929D),
          { 10, 13 } },
        { "popup",
          &popup,
          juce::Colour (0xFF1F2229),
          juce::Colour (0xFF1F2229).brighter (0.3f),
          juce::Colour (0xFF929AA5).brighter (0.3f),
          { 8, 15 } },
    };
    const juce::Rectangle<int> row { 0, 0, 150, 30 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The text is empty, so nothing but the row fill and the tick can colour the sampled
        // pixels. The row is neither a separator nor the parent of a submenu.
        const auto paintRow = [&] (bool active, bool highlighted, bool ticked)
        {
            return paintMagnified (150, 30, 1.0f,
                                   [&] (juce::Graphics& g) {
                                       c.look->drawPopupMenuItem (g, row, false, active, highlighted, ticked, false, "",
                                                                  "", nullptr, nullptr);
                                   });
        };

        const auto highlighted = paintRow (true, true, false);
        // The highlight does not reach the row's corner pixel, which keeps the menu background.
        EXPECT_EQ (highlighted.getPixelAt (0, 0), c.background);
        // Sampled far to the right, well away from the tick at the left end.
        EXPECT_EQ (highlighted.getPixelAt (140, 15), c.highlightedFill);

        const auto ticked = paintRow (true, false, true);
        // A tick alone must not bring in the highlight fill.
        EXPECT_EQ (ticked.getPixelAt (140, 15), c.background);
        EXPECT_TRUE (colourNear (ticked.getPixelAt (c.tickCentre.x, c.tickCentre.y), c.tickColour, 6))
            << ticked.getPixelAt (c.tickCentre.x, c.tickCentre.y).toDisplayString (true);

        // An inactive row gets no row fill and a faded dot.
        const auto inactive = paintRow (false, false, true);
        EXPECT_EQ (inactive.getPixelAt (140, 15), c.background);
        // The dot's place is sampled again, this time to show that it no longer has the full tick
        // colour.
        EXPECT_FALSE (colourNear (inactive.getPixelAt (c.tickCentre.x, c.tickCentre.y), c.tickColour, 6));
    }
}

TEST (MenuLooks, ComboArrowSitsAtItsEndAndFadesWhenDisabled)
{
    GeneralComboBoxLAF general;
    PresetManagerComboBoxLAF preset;
    struct Case
    {
        const char* name;
        juce::LookAndFeel_V4* look;
        int arrowX; // the tip's column on a 100 x 25 box
    };
    // The two looks put the arrow at opposite ends of the 100 pixel box, 14 pixels from its edge.
    const Case cases[] = { { "general", &general, 86 }, { "preset", &preset, 14 } };
    const juce::Colour body (0xFF1D2024), arrow (0xFF717D8A);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ComboBox box;
        box.setSize (100, 25);
        for (const auto enabled : { true, false })
        {
            box.setEnabled (enabled);
            const auto image = paintMagnified (100, 25, 1.0f,
                                               [&] (juce::Graphics& g)
                                               { c.look->drawComboBox (g, 100, 25, false, 0, 0, 100, 25, box); });
            // A disabled arrow is drawn at a fifth of its strength over the opaque body: red goes
            // from 0x1D (29) a fifth of the way to 0x71 (113), about 46.
            const auto expected = enabled ? arrow : body.interpolatedWith (arrow, 0.2f);
            EXPECT_TRUE (colourNear (image.getPixelAt (c.arrowX, 13), expected, 2))
                << image.getPixelAt (c.arrowX, 13).toDisplayString (true);
            // This point lies between the two possible arrow columns, so it shows the body for
            // both looks.
            EXPECT_EQ (image.getPixelAt (50, 20), body); // the body stays
        }
    }
}

TEST (MenuLooks, CogWheelDimsWhenIdleAndDisabled)
{
    CogWheelLAF look;
    juce::TextButton button ("SETTINGS");
    button.setSize (100, 41);
    struct Case
    {
        const char* name;
        bool enabled, highlighted, down;
        // The full 0xFF is reached by hovering or pressing alone; idle drops to 0xCC and disabled
        // to 0x99.
        int alpha;
    };
    const Case cases[] = {
        { "idle", true, false, false, 0xCC },
        { "hovered", true, true, false, 0xFF },
        { "pressed", true, false, true, 0xFF },
        { "disabled", false, false, false, 0x99 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Enabled is read from the button, while hover and press are passed to the drawing call.
        button.setEnabled (c.enabled);
        const auto image = paintMagnified (100, 41, 1.0f,
                                           [&] (juce::Graphics& g)
                                           { look.drawButtonBackground (g, button, {}, c.highlighted, c.down); });
        // The text's fully covered pixels carry the state colour's alpha.
        EXPECT_NEAR (maxAlphaIn (image, { 0, 0, 72, 41 }), c.alpha, 2);
        // The dimming must apply to the drawing alone. If it were stored in the look's colour, the
        // next paint would start from a faded value.
        EXPECT_EQ (look.iconColour, juce::Colour (0xFF929AA5));
    }
}

TEST (MenuLooks, CogWheelGearStaysInItsSquare)
{
    CogWheelLAF look;
    struct Case
    {
        int w, h;
        juce::Rectangle<float> square;
    };
    // In each row the square's side is the smaller of 28, the width and the height, less 13. For
    // 100 x 41 that is 15, centred at x 86 (14 from the right edge) and y 20.5, half the height.
    // For 20 x 41 it is 7, centred on the narrow button, and for 100 x 14 just 1.
    const Case cases[] = {
        { 100, 41, { 78.5f, 13.0f, 15.0f, 15.0f } }, // s = 28, d = 28
        { 20, 41, { 6.5f, 17.0f, 7.0f, 7.0f } },     // narrower than 28: the gear shrinks to the width
        { 100, 14, { 85.5f, 6.5f, 1.0f, 1.0f } },    // a low button: d = 14, the square centred in the last 28 px
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // The button has no text, so each painted pixel belongs to the gear.
        juce::TextButton button;
        button.setSize (c.w, c.h);
        const auto image = paintMagnified (
            c.w, c.h, 1.0f, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, {}, false, false); });
        const auto outside = image.getBounds().toFloat();
        // One pixel of slack on the sides and top and 1.5 at the bottom allow for soft edges, then
        // the area grows to whole pixels. The first square becomes x 77 to 95 and y 12 to 30.
        const auto allowed =
            c.square.expanded (1.0f).withBottom (c.square.getBottom() + 1.5f).getSmallestIntegerContainer();
        int strayPixels = 0, gearPixels = 0;
        for (int y = 0; y < (int) outside.getHeight(); ++y)
            for (int x = 0; x < (int) outside.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++(allowed.contains (x, y) ? gearPixels : strayPixels);
        EXPECT_EQ (strayPixels, 0);
        // Without this check a gear that was not drawn at all would pass, having no stray pixels
        // either.
        EXPECT_GT (gearPixels, 0);
    }
}

TEST (MenuLooks, AlertButtonOutlineBrightensOnlyWhilePressed)
{
    AlertWindowLAF look;
    juce::TextButton button ("Yes");
    button.setSize (80, 30);
    for (const auto down : { false, true })
    {
        // Highlight is true in both rounds, so hovering alone must leave the outline at its faint
        // alpha; only the press flag differs. Red is passed as the background to show that it has
        // no effect on the fill.
        const auto image = paintMagnified (80, 30, 1.0f,
                                           [&] (juce::Graphics& g)
                                           { look.drawButtonBackground (g, button, juce::Colours::red, true, down); });
        // Left edge of the outline, outside the fill.
        EXPECT_NEAR (image.getPixelAt (1, 15).getAlpha(), down ? 0xB2 : 0x4C, 2) << down;
        // The comparison ignores alpha, so it confirms that the outline is white in both states
        // while the line above checks how strong it is.
        EXPECT_TRUE (colourNear (image.getPixelAt (1, 15), juce::Colours::white, 2));
        // The fill: black at alpha 0x33, whatever the background colour argument.
        EXPECT_EQ (image.getPixelAt (40, 15), juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    }
}

TEST (MenuLooks, AlertTextKeepsTheEmbeddedBoldFaceWhenHovered)
{
    AlertWindowLAF look;
    juce::TextButton button ("Yes");
    button.setSize (80, 30);
    const auto bold = getInterBoldFont().getTypefacePtr();
    // Hovering first, leaving and hovering again on one look shows that neither change of state
    // costs the font its face.
    for (const auto highlighted : { true, false, true })
    {
        const auto image = paintMagnified (
            80, 30, 1.0f, [&] (juce::Graphics& g) { look.drawButtonText (g, button, highlighted, false); });
        EXPECT_EQ (look.getAlertWindowMessageFont().getTypefacePtr(), bold);
        // The text is fully opaque when hovered and has alpha 0xD9 at rest; some glyph pixels must
        // be fully covered for the maximum to show this.
        EXPECT_NEAR (maxAlphaIn (image, image.getBounds()), highlighted ? 0xFF : 0xD9, 2) << highlighted;
    }
    // The title font is checked after the button text has been drawn, so drawing must not have
    // changed its face or its larger height.
    EXPECT_EQ (look.getAlertWindowTitleFont().getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (look.getAlertWindowTitleFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 12.0f);
}
