/*
 * These tests paint the editor's buttons, switch and MIX knob into images and compare single
 * pixels with the colours of each theme and state. Most of them walk a table: set the theme and
 * the button state, paint, then sample a point known to lie on a symbol, thumb or track. Where
 * hover is an argument of the drawing call, the look is called directly; otherwise it is attached
 * to a real component and detached before the test ends. The remaining tests check the switch
 * geometry and the knob's caption as plain values.
 */
#include "gui/kit/buttons/FigmaMasterBypassButtonLAF.h"
#include "gui/kit/buttons/FigmaRedoButtonLAF.h"
#include "gui/kit/buttons/FigmaSaveButtonLAF.h"
#include "gui/kit/buttons/FigmaSimpleAdvancedButtonLAF.h"
#include "gui/kit/buttons/FigmaUndoButtonLAF.h"
#include "gui/kit/buttons/TunerButtonLookAndFeel.h"
#include "gui/kit/knobs/FirgmaSliderWhiteMAINLAF.h"
#include "tests/gui/kit/LookPixels.h"

#include <gtest/gtest.h>

// The editor's button and knob looks, painted into images. Strokes are sampled at 4x, where
// their middle pixels are fully covered.
namespace
{
constexpr float zoom = 4.0f;

// Takes coordinates in unscaled component units and maps them to the enlarged image: at zoom 4 the
// point (30, 25.5) reads pixel (120, 102). The image must have been painted at the same zoom.
juce::Colour at (const juce::Image& image, float x, float y)
{
    return image.getPixelAt (juce::roundToInt (x * zoom), juce::roundToInt (y * zoom));
}
} // namespace

TEST (EditorButtonLooks, MasterBypassShowsTheIconOfItsStateInTheThemesColour)
{
    struct Case
    {
        bool dark, on;
        juce::uint32 icon;
    };
    const Case cases[] = {
        { true, false, 0xFF929AA5 },
        { true, true, 0xFF5B6067 },
        { false, false, 0xFF555D6A },
        { false, true, 0xFFBFC8D4 },
    };
    // The look is declared before the button and so is destroyed after it. The button keeps a
    // plain reference to the look, which is why it is cleared at the end.
    FigmaMasterBypassButtonLAF look;
    juce::ToggleButton button;
    button.setSize (60, 60);
    button.setLookAndFeel (&look);
    // Switching twice with the same flag, and back and forth, keeps the colours of the table.
    for (const auto dark : { true, true, false, true, false, false })
        look.setDarkMode (dark);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dark ? "dark " : "light ") + (c.on ? "on" : "off"));
        // Theme and toggle state both change between rows on the same objects, so a picture or
        // colour kept from the previous row would show up as a wrong pixel.
        look.setDarkMode (c.dark);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintComponent (button, zoom);
        // The symbol's bar, on the button's vertical centre line.
        EXPECT_TRUE (colourNear (at (image, 30.0f, 25.5f), juce::Colour (c.icon), 4))
            << at (image, 30.0f, 25.5f).toDisplayString (true);
        // The backdrop's disc around the symbol.
        EXPECT_EQ (at (image, 30.0f, 12.0f).getAlpha(), 255);
    }
    button.setLookAndFeel (nullptr);
}

TEST (EditorButtonLooks, MissingPicturesLeaveTheRestDrawn)
{
    FigmaMasterBypassButtonLAF look;
    look.setDarkMode (true);
    // The look is dark at this point, so the later call with false is a real change of theme that
    // runs with all three images empty.
    look.currentBackdrop = {};
    look.lightBackdrop = {};
    look.darkBackdrop = {};
    look.setDarkMode (false);
    juce::ToggleButton button;
    button.setSize (60, 60);
    button.setLookAndFeel (&look);
    const auto image = paintComponent (button, zoom);
    // Nothing is painted where the disc would be, while the next check still finds the symbol in
    // the light theme's off colour: the icon does not depend on the backdrop.
    EXPECT_EQ (at (image, 30.0f, 12.0f).getAlpha(), 0);
    EXPECT_TRUE (colourNear (at (image, 30.0f, 25.5f), juce::Colour (0xFF555D6A), 4));

    // Without icons nothing is drawn and nothing fails.
    look.offIcon.reset();
    look.onIcon.reset();
    // With backdrop and icons both gone, the highest alpha of the whole button must be zero.
    EXPECT_EQ (maxAlphaIn (paintComponent (button), button.getLocalBounds()), 0);
    button.setLookAndFeel (nullptr);
}

TEST (EditorButtonLooks, TunerPowerSymbolIsBlueWhileTheTunerRuns)
{
    struct Case
    {
        const char* name;
        bool toggleOn, enabled;
        // Rows four and five set the property against the look's own flag, so they pass only if
        // the property wins. The rows with -1 show that the flag decides when there is no
        // property.
        int propertySide; // -1: no property; 0 or 1: the button's "tunerPowerSide"
        bool lookPowerSide;
        juce::uint32 expected; // 0: not the symbol's colour
    };
    // Dark palette: c2 0xFF929AA5, c6 0xFF555D6A.
    const Case cases[] = {
        { "tuner runs (bypass off)", false, true, -1, true, TunerButtonLookAndFeel::runningColour },
        { "tuner bypassed", true, true, -1, true, 0xFF929AA5 },
        { "disabled", false, false, -1, true, 0xFF555D6A },
        { "property picks the power half", false, true, 1, false, TunerButtonLookAndFeel::runningColour },
        { "property picks the text half", false, true, 0, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh look and button for each row keep a property set by one row from reaching the
        // next.
        TunerButtonLookAndFeel look;
        look.setDarkMode (true);
        look.powerSide = c.lookPowerSide;
        juce::ToggleButton button;
        button.setSize (30, 48);
        button.setLookAndFeel (&look);
        button.setToggleState (c.toggleOn, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // The property is left unset for -1, since a stored false would pick the text half rather
        // than hand the choice to the look.
        if (c.propertySide >= 0)
            button.getProperties().set (TunerButtonLookAndFeel::powerSideProperty, c.propertySide == 1);

        // The symbol's bar: x at the body's middle (11), above the body's centre (19.5).
        const auto pixel = at (paintComponent (button, zoom), 11.0f, 17.0f);
        // Zero stands for "not blue". The tolerance there is 40 instead of 4, so a pixel merely
        // close to the running colour fails as well.
        if (c.expected != 0)
            EXPECT_TRUE (colourNear (pixel, juce::Colour (c.expected), 4)) << pixel.toDisplayString (true);
        else
            EXPECT_FALSE (colourNear (pixel, juce::Colour (TunerButtonLookAndFeel::runningColour), 40));
        button.setLookAndFeel (nullptr);
    }
}

TEST (EditorButtonLooks, PresetIconsTurnWhollyLightUnderTheMouseAndBack)
{
    FigmaUndoButtonLAF undo;
    FigmaRedoButtonLAF redo;
    FigmaSaveButtonLAF save;
    struct Case
    {
        const char* name;
        // The base class pointer lets one loop drive the three looks through the same drawing
        // call.
        PresetIconButtonLAF* look;
        juce::Point<float> symbol; // a point on the symbol's stroke
    };
    const Case cases[] = {
        { "undo", &undo, { 13.0f, 11.0f } },
        { "redo", &redo, { 14.0f, 11.0f } },
        { "save", &save, { 7.75f, 13.5f } },
    };
    juce::TextButton button;
    button.setSize (27, 27);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The second false shows that the hover colour does not stick: the same look must return
        // to its rest colour after a hovered paint.
        for (const auto hovered : { false, true, false })
        {
            const auto image = paintMagnified (27, 27, zoom,
                                               [&] (juce::Graphics& g)
                                               { c.look->drawButtonBackground (g, button, {}, hovered, false); });
            const juce::Colour expected (hovered ? PresetIconButtonLAF::hoverColour : PresetIconButtonLAF::restColour);
            // The outline and the symbol are sampled apart because both must change; x 0.5 falls
            // on the button's left edge, halfway down.
            EXPECT_TRUE (colourNear (at (image, 0.5f, 13.5f), expected, 4)) << "outline, hovered " << hovered;
            EXPECT_TRUE (colourNear (at (image, c.symbol.x, c.symbol.y), expected, 4)) << "symbol, hovered " << hovered;
        }
    }
}

TEST (EditorButtonLooks, SwitchThumbStandsLeftWhenOnAndRightWhenOff)
{
    struct Case
    {
        bool dark, on;
        juce::uint32 thumb, track;
    };
    // The thumbs' middle colour, and the track's at the other end.
    const Case cases[] = {
        { false, true, 0xFFDAE0EA, 0xFFBFC8D4 },
        { false, false, 0xFFDAE0EA, 0xFF555D6A },
        { true, true, 0xFF3A3F49, 0xFF14161A },
        { true, false, 0xFF3A3F49, 0xFF949EAC },
    };
    FigmaSimpleAdvancedButtonLAF look;
    juce::ToggleButton button;
    button.setSize (83, 41);
    button.setLookAndFeel (&look);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dark ? "dark " : "light ") + (c.on ? "on" : "off"));
        look.darkMode = c.dark;
        button.setToggleState (c.on, juce::dontSendNotification);
        // Painted at 1x, so the sample points are plain button coordinates. The on thumb covers x
        // 45 to 62 and y 8 to 26, which puts (53, 17) near its middle, and the off thumb's middle
        // is 17 pixels further right.
        const auto image = paintComponent (button);
        // Thumb boxes at x 45 (on) and 62 (off), 17 x 18 from y 8.
        const juce::Point<int> left { 53, 17 }, right { 70, 17 };
        // The track is sampled where the thumb would stand in the other state.
        const auto thumbAt = c.on ? left : right;
        const auto trackAt = c.on ? right : left;
        EXPECT_TRUE (colourNear (image.getPixelAt (thumbAt.x, thumbAt.y), juce::Colour (c.thumb), 10))
            << image.getPixelAt (thumbAt.x, thumbAt.y).toDisplayString (true);
        // The on shadow's area ends at x 68 (37 + 31), short of the track sample at x 70, so the
        // track's own colour can be read there.
        if (c.on) // the off shadow lies over the on place
        {
            EXPECT_TRUE (colourNear (image.getPixelAt (trackAt.x, trackAt.y), juce::Colour (c.track), 6))
                << image.getPixelAt (trackAt.x, trackAt.y).toDisplayString (true);
        }
        // The label stays where it is.
        EXPECT_GT (maxAlphaIn (image, { 10, 9, 30, 17 }), 200);
    }
    button.setLookAndFeel (nullptr);
}

TEST (EditorButtonLooks, SwitchShadowFollowsTheThumbAndVanishesOnSmallSwitches)
{
    struct Case
    {
        bool on;
        int w, h;
        juce::Rectangle<float> expected;
    };
    // The expected sizes fit a width of w - 52 and a height of h - 8 capped at 26, neither going
    // below zero. So 83 x 41 gives 31 x 26, a height of 20 gives 12, and a width of 52 or a height
    // of 8 leaves an empty area.
    const Case cases[] = {
        { true, 83, 41, { 37.0f, 10.0f, 31.0f, 26.0f } }, { false, 83, 41, { 56.0f, 10.0f, 31.0f, 26.0f } },
        { true, 52, 41, { 37.0f, 10.0f, 0.0f, 26.0f } },  { true, 83, 8, { 37.0f, 10.0f, 31.0f, 0.0f } },
        { false, 0, 0, { 56.0f, 10.0f, 0.0f, 0.0f } },    { true, 83, 20, { 37.0f, 10.0f, 31.0f, 12.0f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FigmaSimpleAdvancedButtonLAF::shadowArea (c.on, c.w, c.h), c.expected) << c.w << " x " << c.h;
    // The two positions lie 17 apart, exactly one thumb width, so the on and off places touch
    // without overlapping.
    EXPECT_EQ (FigmaSimpleAdvancedButtonLAF::thumbArea (true).getX(), 45.0f);
    EXPECT_EQ (FigmaSimpleAdvancedButtonLAF::thumbArea (false).getX(), 62.0f);
}

TEST (EditorButtonLooks, MixCaptionShowsTheNameAtRestAndTheTruncatedValueWhileHeld)
{
    struct Case
    {
        double value;
        bool held;
        const char* text;
    };
    // The value is cut, not rounded: 57.9 reads 57% and 0.99 reads 0%. When the knob is not held
    // the name is returned whatever the value.
    const Case cases[] = {
        { 57.9, true, "57%" }, { 100.0, true, "100%" }, { 0.0, true, "0%" },
        { 0.99, true, "0%" },  { 57.9, false, "MIX" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FirgmaSliderWhiteMAINLAF::captionFor (c.value, c.held, "MIX"), juce::String (c.text)) << c.value;
}

TEST (EditorButtonLooks, MixMarksAreLitUpToTheValueAngle)
{
    FirgmaSliderWhiteMAINLAF look;
    look.setDarkMode (false);
    juce::Slider knob ("MIX");
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 100.0);
    knob.setSize (150, 150);
    knob.setLookAndFeel (&look);

    // Light theme: lit marks 0xFF555D6A, unlit 0xFFBFC8D4. The leftmost marks (the value's
    // start side) and the rightmost ones, read at the scale's middle height.
    const auto darkest = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        // An area without a pixel above half alpha returns 255, which passes a "greater than"
        // check but fails a "less than" one. The later check at 100 therefore also proves that the
        // right-hand area really holds marks.
        int best = 255;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    best = juce::jmin (best, juce::roundToInt (image.getPixelAt (x, y).getBrightness() * 255.0f));
        return best;
    };
    // The areas mirror each other on the 150 pixel knob: the left one ends at 29 and the right one
    // starts at 121, which is 150 - 29.
    const juce::Rectangle<int> leftMarks { 17, 50, 12, 20 }, rightMarks { 121, 50, 12, 20 };
    knob.setValue (50.0, juce::dontSendNotification);
    auto image = paintComponent (knob);
    // Brightness is the largest colour channel: a lit mark's is 0x6A, or 106, and an unlit one's
    // 0xD4, or 212. The limits 140 and 170 lie between them and leave room for blended edges.
    EXPECT_LT (darkest (image, leftMarks), 140);
    EXPECT_GT (darkest (image, rightMarks), 170);

    knob.setValue (100.0, juce::dontSendNotification);
    image = paintComponent (knob);
    // At the top of the range the right-hand marks must have switched from unlit to lit.
    EXPECT_LT (darkest (image, rightMarks), 140);
    knob.setLookAndFeel (nullptr);
}
