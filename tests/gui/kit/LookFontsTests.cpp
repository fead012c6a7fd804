/*
 * This test draws with the combo-box, menu, alert, cog-wheel and switch looks, then checks that
 * fonts kept by the looks still point at the embedded faces and have their set heights. Drawing
 * comes first because it may alter those fonts in place. The wanted faces come from the shared
 * font helpers, so a match means the same typeface object. The painted pixels are not examined.
 */
#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/buttons/AdvancedSettingsPanelLAF.h"
#include "gui/kit/buttons/FigmaSimpleAdvancedButtonLAF.h"
#include "gui/kit/buttons/ScalingPanelLAF.h"
#include "gui/kit/knobs/FirgmaSliderWhiteMAINLAF.h"
#include "gui/kit/menus/AlertWindowLAF.h"
#include "gui/kit/menus/CogWheelLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"
#include "gui/kit/menus/PopupMenuLAF.h"
#include "gui/kit/menus/PresetManagerComboBoxLAF.h"

#include <gtest/gtest.h>

// Every look's text stays on its embedded face after the look has drawn (heights, kerning and
// the alert's hover are set on the fonts in place; in JUCE 7 a style change would drop the face).
TEST (LookFonts, LooksKeepTheirEmbeddedFacesAfterDrawing)
{
    GeneralComboBoxLAF general;
    PresetManagerComboBoxLAF preset;
    PopupMenuLAF popup;
    AlertWindowLAF alert;
    CogWheelLAF cog;
    FirgmaSliderWhiteMAINLAF mix;
    FigmaSimpleAdvancedButtonLAF simpleAdvanced;
    AdvancedSettingsPanelLAF settings;
    ScalingPanelLAF scaling;

    // Draw with each once.
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    // One context serves all the drawing calls; overlapping output does no harm because only the
    // fonts are read afterwards.
    juce::Graphics g (image);
    juce::ComboBox box;
    box.setSize (100, 25);
    juce::Label label;
    juce::TextButton button ("SETTINGS");
    button.setSize (100, 41);
    juce::ToggleButton toggle ("ADV");
    toggle.setSize (83, 41);
    // Both looks are called through their common base class, so the same calls reach each one's
    // own overrides.
    for (auto* look : std::initializer_list<juce::LookAndFeel_V4*> { &general, &preset })
    {
        look->drawComboBox (g, 100, 25, false, 0, 0, 100, 25, box);
        // This fits the label to the box, and the "combo label" row below reads the font the label
        // has after the loop.
        look->positionComboBoxText (box, label);
        look->drawPopupMenuItem (g, { 0, 0, 150, 24 }, false, true, true, true, false, "Item", "", nullptr, nullptr);
    }
    popup.drawPopupMenuItem (g, { 0, 0, 150, 24 }, false, true, true, true, false, "Item", "", nullptr, nullptr);
    // Drawn hovered first and then at rest, so the font has been through both states before it is
    // checked.
    alert.drawButtonText (g, button, true, false);
    alert.drawButtonText (g, button, false, false);
    cog.drawButtonBackground (g, button, {}, true, false);
    simpleAdvanced.drawToggleButton (g, toggle, false, false);

    // The helpers share the typeface holder, so these pointers can be compared directly with the
    // faces inside the looks' fonts.
    const auto bai = getBaiJamjureeBoldFont().getTypefacePtr();
    const auto interRegular = getInterRegularFont().getTypefacePtr();
    const auto interBold = getInterBoldFont().getTypefacePtr();
    struct Case
    {
        const char* name;
        // Held by value, so a row records the font as it is when the table is built. The table
        // must therefore come after the drawing calls; built earlier, it would miss a face lost
        // while drawing.
        juce::Font font;
        juce::Typeface::Ptr face;
        float height;
    };
    const Case cases[] = {
        { "general combo", general.labelFont, interRegular, 12.0f },
        { "preset combo", preset.labelFont, interRegular, 12.0f },
        { "combo label", label.getFont(), interRegular, 12.0f },
        { "popup menu", popup.labelFont, interBold, 12.0f },
        { "alert message", alert.getAlertWindowMessageFont(), interBold, 12.0f },
        { "alert title", alert.getAlertWindowTitleFont(), interBold, 16.0f },
        { "cog wheel", cog.labelFont, bai, 11.0f },
        { "MIX", mix.font, bai, 11.0f },
        { "simple/advanced", simpleAdvanced.labelFont, bai, 11.0f },
        { "settings tab", settings.font, bai, 10.0f },
        { "scaling panel", scaling.font, bai, 11.0f },
    };
    for (const auto& c : cases)
    {
        // A font that fell back to another typeface could still have the right height, so face and
        // height are checked separately. Each message carries the row's name, since a failed check
        // does not stop the loop.
        EXPECT_EQ (c.font.getTypefacePtr(), c.face) << c.name;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.name;
    }
    // Extra kerning is set on the font as well, and must be present together with the face and
    // height checked above.
    EXPECT_FLOAT_EQ (cog.labelFont.getExtraKerningFactor(), 0.05f);
}
