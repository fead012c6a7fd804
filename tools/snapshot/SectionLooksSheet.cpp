/*
 * Paints the controls' looks in several states onto one tall image, row by row, and returns it
 * cropped to the rows used. Sheet holds the drawing position: row moves down and writes a title,
 * and cell paints a component at once and moves right. Since painting is immediate, a value,
 * toggle state or look setting must be in place before cell is called, and one control can then be
 * reused for the next state. Each block owns its looks and detaches them from its controls before
 * both go out of scope.
 */
#include "SectionLooksSheet.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/buttons/DelayPingPongButtonLAF.h"
#include "gui/kit/buttons/FigmaResetButtonLAF.h"
#include "gui/kit/buttons/PowerButtonLAF.h"
#include "gui/kit/dynamics/FigmaTimeConstantSliderLAF.h"
#include "gui/kit/eq/PeakButtonLAF.h"
#include "gui/kit/eq/ShelfButtonLAF.h"
#include "gui/kit/eq/Thumb.h"
#include "gui/kit/fx/FigmaScaleSliderLAF.h"
#include "gui/kit/fx/FigmaVoiceIntervalSliderLAF.h"
#include "gui/kit/fx/HarmonizerBypassButtonLAF.h"
#include "gui/kit/knobs/EQSliderLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallWithSmallTextLAF.h"
#include "gui/kit/knobs/FirgmaSliderWhiteLargeLAF.h"
#include "gui/kit/knobs/ZELVocal_Slider_LAF.h"
#include "gui/kit/sliders/HorizontalFigmaSliderLAF.h"
#include "gui/kit/time/DelayRateSliderLAF.h"
#include "gui/kit/time/SliderWithScrollingTextLAF.h"
#include "gui/kit/time/TimeMeterSectionDuckSliderLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// titleWidth is also the x position where the cells of each row begin.
constexpr int sheetWidth = 1180, titleWidth = 230, rowGap = 14;

struct Sheet
{
    // Must stay above g, which is constructed to draw into it; members are initialised in the
    // order they are declared.
    juce::Image image;
    juce::Graphics g;
    bool dark;
    int y = 20;
    int x = titleWidth;
    // Height of the current row with its caption; 0 means that no row has been started.
    int rowHeight = 0;

    Sheet (int height, bool isDark)
        : image (juce::Image::ARGB, sheetWidth, height, true),
          g (image),
          dark (isDark)
    {
        g.fillAll (juce::Colour (dark ? 0xFF202328 : 0xFFDFE5ED));
    }

    void row (const juce::String& title, int height)
    {
        // Steps past the previous row. A first row of height 90 stays at y = 20 and takes 104, so
        // the next starts at 20 + 104 + 14 = 138.
        y += rowHeight + (rowHeight > 0 ? rowGap : 0);
        x = titleWidth;
        // The extra 14 pixels hold the captions.
        rowHeight = height + 14;
        g.setColour (juce::Colour (dark ? 0x30FFFFFF : 0x30000000));
        g.drawHorizontalLine (y - rowGap / 2, 10.0f, (float) sheetWidth - 10.0f);
        g.setColour (juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A));
        g.setFont (getInterSemiBoldFont().withHeight (12.0f));
        g.drawText (title, 14, y, titleWidth - 20, height, juce::Justification::centredLeft, true);
    }

    // Paints the component at the next place of the row with a caption under it.
    void cell (juce::Component& c, const juce::String& caption, int gap = 18)
    {
        {
            // The shifted origin and the clip apply to the component only. They end with this
            // scope, because the caption is placed in sheet coordinates, below the component.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (c.getLocalBounds());
            c.paintEntireComponent (g, false);
        }
        g.setColour (juce::Colour (dark ? 0xFF6B737E : 0xFF8A93A0));
        g.setFont (getInterRegularFont().withHeight (10.0f));
        // Measured from the row's height and not the component's, so captions in a row line up
        // even under controls of different sizes. The box is 10 pixels wider on each side.
        g.drawText (caption, x - 10, y + rowHeight - 14, c.getWidth() + 20, 12, juce::Justification::centred, false);
        x += c.getWidth() + gap;
    }
};

// Without a text box, the whole w by h area is left to the look. Calling it again on the same
// slider changes its size and range for the next picture.
void rotary (juce::Slider& s, const juce::String& name, int w, int h, double lo, double hi)
{
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setName (name);
    s.setRange (lo, hi);
    s.setSize (w, h);
}

// A step of 0 leaves the value continuous.
void linear (juce::Slider& s, juce::Slider::SliderStyle style, const juce::String& name, int w, int h, double lo,
             double hi, double step = 0.0)
{
    s.setSliderStyle (style);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setName (name);
    s.setRange (lo, hi, step);
    s.setSize (w, h);
}

// Knob looks at 0, 0.5 and 1, then disabled at 0.5.
template <typename Look>
void knobRow (Sheet& sheet, const juce::String& title, Look& look, int w, int h, const juce::String& name)
{
    sheet.row (title, h);
    juce::Slider s;
    rotary (s, name, w, h, 0.0, 1.0);
    s.setLookAndFeel (&look);
    for (const auto v : { 0.0, 0.5, 1.0 })
    {
        // No notification is needed, as cell paints straight away from the stored value.
        s.setValue (v, juce::dontSendNotification);
        sheet.cell (s, juce::String (v, 1));
    }
    s.setEnabled (false);
    sheet.cell (s, "disabled");
    // The slider refers to the look without owning it, so the link is cut while both exist.
    s.setLookAndFeel (nullptr);
}
} // namespace

juce::Image renderSectionLooksSheet (bool dark)
{
    // The height is only an upper limit; the unused part is cut off at the end.
    Sheet sheet (1720, dark);
    const auto text = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);

    {
        FigmaSliderWhiteMediumLAF medium;
        medium.setDarkMode (dark);
        knobRow (sheet, "FigmaSliderWhiteMediumLAF", medium, 90, 90, "DRIVE");
        // Still the same row: knobRow leaves x behind its last cell, and the large knobs continue
        // from there.
        sheet.x += 30;
        FirgmaSliderWhiteLargeLAF large;
        large.setDarkMode (dark);
        juce::Slider s;
        rotary (s, "AMOUNT", 144, 125, 0.0, 1.0);
        s.setLookAndFeel (&large);
        // Set before the large knobs are painted, so that their captions fall below 125 pixels and
        // the next row clears them. The medium knobs already have theirs at 90.
        sheet.rowHeight = 125 + 14;
        for (const auto v : { 0.0, 0.5, 1.0 })
        {
            s.setValue (v, juce::dontSendNotification);
            sheet.cell (s, "Large " + juce::String (v, 1), 8);
        }
        s.setLookAndFeel (nullptr);
    }
    {
        // knobRow always runs its slider from 0 to 1; the unit and the limits are given to the
        // look instead.
        FigmaSliderWhiteSmallLAF white (true, "%", 0, 100), darkKnob (false, "dB", -2, 2);
        white.darkMode = darkKnob.darkMode = dark;
        knobRow (sheet, "FigmaSliderWhiteSmallLAF", white, 63, 70, "MIX");
        knobRow (sheet, "  (whiteInLightTheme off)", darkKnob, 63, 70, "TONE");
    }
    {
        FigmaSliderWhiteSmallWithSmallTextLAF light (true, "Hz", 300, 15000), other (false, "%", -100, 100);
        light.setDarkMode (dark);
        other.setDarkMode (dark);
        knobRow (sheet, "FigmaSliderWhiteSmall...TextLAF", light, 50, 48, "Damp");
        knobRow (sheet, "  (light knob off)", other, 50, 48, "Width");
    }
    {
        FigmaVoiceIntervalSliderLAF interval;
        interval.darkMode = dark;
        sheet.row ("FigmaVoiceIntervalSliderLAF", 48);
        juce::Slider s;
        // The range is continuous, but only the six whole values are drawn.
        rotary (s, "Interval", 50, 48, 0.0, 5.0);
        s.setLookAndFeel (&interval);
        for (const auto v : { 0.0, 1.0, 2.0, 3.0, 4.0, 5.0 })
        {
            s.setValue (v, juce::dontSendNotification);
            sheet.cell (s, juce::String ((int) v));
        }
        s.setLookAndFeel (nullptr);
    }
    {
        ZELVocal_Slider_LAF vocal;
        sheet.row ("ZELVocal_Slider_LAF", 120);
        juce::Slider knob, bar;
        rotary (knob, "Gain", 80, 80, 0.0, 1.0);
        linear (bar, juce::Slider::LinearVertical, "Level", 30, 120, 0.0, 1.0);
        // One look serves both the knob and the vertical bar.
        knob.setLookAndFeel (&vocal);
        bar.setLookAndFeel (&vocal);
        for (const auto v : { 0.0, 0.5, 1.0 })
        {
            knob.setValue (v, juce::dontSendNotification);
            sheet.cell (knob, juce::String (v, 1));
        }
        for (const auto level : { -60.0f, -20.0f, 0.0f })
        {
            // The level belongs to the look and not to the slider, so it is set before each cell.
            // The bar stays at 0.6, which leaves the level as the only difference between the
            // three pictures.
            vocal.levelDb = level;
            bar.setValue (0.6, juce::dontSendNotification);
            sheet.cell (bar, juce::String ((int) level) + " dB");
        }
        knob.setEnabled (false);
        sheet.cell (knob, "disabled");
        knob.setLookAndFeel (nullptr);
        bar.setLookAndFeel (nullptr);
    }
    {
        HorizontalFigmaSliderLAF horizontal;
        horizontal.darkMode = dark;
        // This look takes its track and value colours from the caller, so they are chosen here for
        // each theme.
        horizontal.trackColour = juce::Colour (dark ? 0xFF14161A : 0xFFBFC8D4);
        horizontal.valueColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
        sheet.row ("HorizontalFigmaSliderLAF", 36);
        juce::Slider s;
        linear (s, juce::Slider::LinearHorizontal, "Low cut", 159, 36, 0.0, 1.0);
        s.setLookAndFeel (&horizontal);
        for (const auto v : { 0.0, 0.5, 1.0 })
        {
            s.setValue (v, juce::dontSendNotification);
            sheet.cell (s, juce::String (v, 1));
        }
        s.setLookAndFeel (nullptr);
    }
    {
        EQSliderLAF plain (false), meter (true);
        plain.setDarkMode (dark);
        meter.setDarkMode (dark);
        sheet.row ("EQSliderLAF (value, meter)", 90);
        juce::Slider s;
        linear (s, juce::Slider::LinearVertical, "Band", 29, 90, 0.0, 1.0);
        s.setLookAndFeel (&plain);
        for (const auto v : { 0.0, 0.5, 1.0 })
        {
            s.setValue (v, juce::dontSendNotification);
            // Captions are 20 pixels wider than the slider. With the default gap of 18 their boxes
            // would overlap by 2, while 30 leaves 10 between them.
            sheet.cell (s, juce::String (v, 1), 30);
        }
        // The same slider changes to the second look and holds 0.7 while the meter level varies.
        s.setLookAndFeel (&meter);
        s.setValue (0.7, juce::dontSendNotification);
        for (const auto level : { -60.0f, -24.0f, 0.0f })
        {
            meter.meterLevelDb = level;
            sheet.cell (s, juce::String ((int) level) + "dB", 30);
        }
        s.setLookAndFeel (nullptr);
    }
    {
        SliderWithScrollingTextLAF beside (true), above (false);
        DelayRateSliderLAF rate (true);
        TimeMeterSectionDuckSliderLAF duck;
        // The four looks are of different classes, so the loop goes over the addresses of their
        // colour fields.
        for (auto* l : { &beside.textColour, &above.textColour, &rate.textColour, &duck.textColour })
            *l = text;
        beside.darkMode = above.darkMode = rate.darkMode = dark;
        sheet.row ("Scrolling text, rate, duck", 50);
        juce::Slider s;
        rotary (s, "Range", 110, 30, -40.0, 0.0);
        s.setLookAndFeel (&beside);
        s.setValue (-12.7, juce::dontSendNotification);
        sheet.cell (s, "beside");
        // The value is not set again: -12.7 lies inside the same range, so both layouts show the
        // same number.
        rotary (s, "Range", 60, 50, -40.0, 0.0);
        s.setLookAndFeel (&above);
        sheet.cell (s, "above");
        // The new range no longer contains -12.7, so the loop below sets a value before each
        // picture.
        rotary (s, "Rate", 110, 30, 0.0, 11.0);
        s.setLookAndFeel (&rate);
        for (const auto v : { 4.0, 11.0 })
        {
            s.setValue (v, juce::dontSendNotification);
            sheet.cell (s, "rate " + juce::String ((int) v));
        }
        rotary (s, "DUCK", 110, 24, -30.0, 0.0);
        s.setLookAndFeel (&duck);
        s.setValue (-12.7, juce::dontSendNotification);
        sheet.cell (s, "duck");
        s.setLookAndFeel (nullptr);
    }
    {
        FigmaTimeConstantSliderLAF timeConstant;
        timeConstant.setDarkMode (dark);
        sheet.row ("FigmaTimeConstantSliderLAF", 35);
        juce::Slider s;
        linear (s, juce::Slider::LinearHorizontal, "Time", 159, 36, 0.0, 2.0);
        s.setLookAndFeel (&timeConstant);
        // 1.5 comes last to show a position between whole values; the default step of 0 lets it
        // through unrounded.
        for (const auto v : { 0.0, 1.0, 2.0, 1.5 })
        {
            s.setValue (v, juce::dontSendNotification);
            sheet.cell (s, juce::String (v, 1));
        }
        s.setLookAndFeel (nullptr);
    }
    {
        FigmaScaleSliderLAF scale;
        scale.setDarkMode (dark);
        sheet.row ("FigmaScaleSliderLAF", 35);
        juce::Slider s;
        linear (s, juce::Slider::LinearHorizontal, "Scale", 150, 35, 0.0, 2.0);
        s.setLookAndFeel (&scale);
        // The same four values as in the row above, again with 1.5 between two whole ones.
        for (const auto v : { 0.0, 1.0, 2.0, 1.5 })
        {
            s.setValue (v, juce::dontSendNotification);
            sheet.cell (s, juce::String (v, 1));
        }
        s.setLookAndFeel (nullptr);
    }
    {
        ShelfButtonLAF shelfLeft, shelfRight;
        // The two shelf looks are set apart only by this flag.
        shelfRight.forkOnLeft = false;
        PeakButtonLAF peak;
        sheet.row ("Shelf, Peak (off / on)", 22);
        juce::ToggleButton b;
        b.setSize (34, 22);
        // The list type is spelled out because the three pointers have different types, which auto
        // cannot merge in a braced list.
        for (auto* look : std::initializer_list<juce::LookAndFeel*> { &shelfLeft, &shelfRight, &peak })
        {
            b.setLookAndFeel (look);
            for (const auto on : { false, true })
            {
                b.setToggleState (on, juce::dontSendNotification);
                sheet.cell (b, on ? "on" : "off", 12);
            }
            // Extra space between one look's off and on pair and the next.
            sheet.x += 16;
        }
        b.setLookAndFeel (nullptr);
    }
    {
        PowerButtonLAF power;
        power.setDarkMode (dark);
        FigmaResetButtonLAF reset;
        reset.setDarkMode (dark);
        DelayPingPongButtonLAF pingPong;
        pingPong.setDarkMode (dark);
        sheet.row ("Power, Reset, Ping-Pong", 40);
        // This button is used twice, first for the power look and then, renamed and resized, for
        // Ping-Pong.
        juce::ToggleButton toggle;
        toggle.setSize (20, 20);
        toggle.setLookAndFeel (&power);
        for (const auto on : { false, true })
        {
            // For the power look, toggled on means bypassed.
            toggle.setToggleState (on, juce::dontSendNotification);
            sheet.cell (toggle, on ? "bypassed" : "running", 26);
        }
        toggle.setEnabled (false);
        sheet.cell (toggle, "disabled", 26);
        // Enabled again because the Ping-Pong pictures below use the same button.
        toggle.setEnabled (true);
        juce::TextButton resetButton ("Reset");
        resetButton.setSize (20, 16);
        resetButton.setLookAndFeel (&reset);
        sheet.cell (resetButton, "reset", 26);
        resetButton.setEnabled (false);
        sheet.cell (resetButton, "disabled", 36);
        resetButton.setLookAndFeel (nullptr);
        toggle.setName ("Ping-Pong");
        toggle.setSize (60, 40);
        toggle.setLookAndFeel (&pingPong);
        for (const auto on : { false, true })
        {
            toggle.setToggleState (on, juce::dontSendNotification);
            sheet.cell (toggle, on ? "on" : "off");
        }
        // The loop ended with the button on, so this is the disabled look of the on state.
        toggle.setEnabled (false);
        sheet.cell (toggle, "on, disabled");
        toggle.setEnabled (true);
        toggle.setLookAndFeel (nullptr);
    }
    {
        HarmonizerBypassButtonLAF one (1), two (2);
        one.setDarkMode (dark);
        two.setDarkMode (dark);
        sheet.row ("HarmonizerBypassButtonLAF", 31);
        juce::ToggleButton b;
        for (auto* look : { &one, &two })
        {
            b.setLookAndFeel (look);
            for (const auto bypassed : { false, true })
            {
                // A narrow button for both looks; the first look is drawn again at 70 pixels
                // further down.
                b.setSize (22, 31);
                b.setToggleState (bypassed, juce::dontSendNotification);
                sheet.cell (b, bypassed ? "bypassed" : "sounds", 26);
            }
        }
        b.setSize (70, 31);
        b.setLookAndFeel (&one);
        for (const auto bypassed : { false, true })
        {
            b.setToggleState (bypassed, juce::dontSendNotification);
            sheet.cell (b, bypassed ? "wide, bypassed" : "wide, sounds", 26);
        }
        b.setLookAndFeel (nullptr);
    }
    {
        sheet.row ("Thumb", 18);
        // Thumb is a component that paints itself, so no look is attached.
        Thumb thumb;
        thumb.setDarkMode (dark);
        thumb.setSize (18, 18);
        sheet.cell (thumb, "");
        // Taller than the row's 18 pixels, but the row reserves 18 + 14 = 32, so it still fits.
        thumb.setSize (26, 26);
        sheet.cell (thumb, "");
    }
    // The bottom of the last row plus a margin: the sixteen rows end at 1350 of the 1720 pixels. A
    // new row needs a taller sheet once this passes the image height, since the crop cannot go
    // beyond it.
    const auto used = sheet.y + sheet.rowHeight + 10;
    // The result shares the sheet's reference-counted pixels, so it stays valid after the sheet is
    // gone.
    return sheet.image.getClippedImage ({ 0, 0, sheetWidth, juce::jmin (used, sheet.image.getHeight()) });
}
