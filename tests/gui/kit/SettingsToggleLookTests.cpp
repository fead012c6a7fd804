#include "gui/kit/buttons/AdvancedSettingsPanelLAF.h"
#include "tests/gui/kit/LookPixels.h"

#include <gtest/gtest.h>

// The settings switch drawn by the settings look, at every place it is used: at the settings tab's
// places as that tab lays it out, elsewhere (the module footer) inside the toggle.
namespace
{
struct PlacedToggle
{
    explicit PlacedToggle (juce::Rectangle<int> bounds)
    {
        parent.setSize (1150, 650);
        parent.addAndMakeVisible (toggle);
        toggle.setLookAndFeel (&look);
        toggle.setBounds (bounds);
    }

    ~PlacedToggle() { toggle.setLookAndFeel (nullptr); }

    AdvancedSettingsPanelLAF look;
    juce::Component parent;
    juce::ToggleButton toggle { "DARK THEME" };
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (SettingsToggleLook, SwitchAndTextLieInsideTheToggleWhereverItSits)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        juce::Point<int> onThumbCentre, offThumbCentre;
    };
    // Thumbs: 9 x 9 at 5 (off) or 14 (on) across; in the tab 3 px below a track 12 px above the
    // toggle's position in its parent, elsewhere centred in the toggle's height.
    const Case cases[] = {
        { "settings tab DARK THEME", { 41, 17, 100, 25 }, { 18, 12 }, { 9, 12 } },
        { "settings tab SHOW TOOLTIPS", { 41, 35, 130, 45 }, { 18, 30 }, { 9, 30 } },
        { "module footer DARK THEME", { 192, 614, 108, 36 }, { 18, 17 }, { 9, 17 } },
    };
    const juce::Colour orange (0xFFD35500);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlacedToggle placed (c.bounds);
        for (const auto on : { true, false })
        {
            SCOPED_TRACE (on);
            placed.toggle.setToggleState (on, juce::dontSendNotification);
            const auto image = paintComponent (placed.toggle);
            const auto onPlace = image.getPixelAt (c.onThumbCentre.x, c.onThumbCentre.y);
            const auto offPlace = image.getPixelAt (c.offThumbCentre.x, c.offThumbCentre.y);
            EXPECT_EQ (colourNear (onPlace, orange, 4), on) << onPlace.toDisplayString (true);
            EXPECT_EQ (offPlace.getAlpha() == 255, ! on) << offPlace.toDisplayString (true);
            EXPECT_FALSE (colourNear (offPlace, orange, 40));
            // The track's left end, and the text right of the switch.
            EXPECT_GT (maxAlphaIn (image, { 1, c.offThumbCentre.y - 1, 2, 3 }), 60);
            EXPECT_GT (maxAlphaIn (image, { 34, 0, 60, image.getHeight() }), 200);

            // Away from the tab's places the toggle draws the same pixels wherever it sits.
            if (c.bounds.getY() > 100)
            {
                placed.toggle.setTopLeftPosition (0, 0);
                EXPECT_TRUE (samePixels (paintComponent (placed.toggle), image));
                placed.toggle.setBounds (c.bounds);
            }
        }
    }
}
