/*
 * Checks the main editor frame against a real processor: layout, scale, theme, tooltips, popups,
 * meters and the two-way link to the master parameters. A test builds an EditorRig, writes what
 * the editor reads while opening, such as size, theme or tuner, to the processor, and then calls
 * open. After that it acts from one side, through the harness as the host or through the editor's
 * controls, and looks at the other. Ticks, presses and several clicks are made by calling the
 * handlers directly, so results come without waiting for a timer or real input.
 */
#include "tests/gui/editor/EditorRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

// The main editor frame, built on a real processor in process and painted into images.
namespace
{
// Compares red, green and blue in steps of 0 to 255 and leaves alpha out; a failure prints the
// actual colour.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true);
}
} // namespace

TEST (EditorFrame, ChildrenLieInTheirOrderAtTheirBounds)
{
    EditorRig rig;
    auto& editor = rig.open();
    EXPECT_EQ (editor.getWidth(), 1150);
    EXPECT_EQ (editor.getHeight(), 650);

    struct Case
    {
        const char* name;
        juce::Component* component;
        juce::Rectangle<int> bounds;
        bool visible;
    };
    // Add Tab and Remove Tab share one place, and only the first shows in a fresh editor. The
    // popups have their bounds while still hidden, so they can be checked unopened.
    const Case cases[] = {
        { "preset bar", &editor.presetPanel, { 391, 7, 367, 27 }, true },
        { "SETTINGS", &editor.settingsButton, { 1050, 615, 87, 35 }, true },
        { "Master Bypass", &editor.masterBypassButton, { 70, 545, 60, 60 }, true },
        { "Reset", &editor.resetButton, { 13, 615, 101, 35 }, true },
        { "MIX", &editor.mixKnob, { 24, 355, 150, 150 }, true },
        { "TUNER", &editor.tunerButton, { 39, 495, 90, 48 }, true },
        { "tuner power", &editor.tunerPowerButton, { 129, 495, 30, 48 }, true },
        { "viewport", &editor.viewport, { 195, 40, 952, 574 }, true },
        { "input meter", &editor.inputMeter, { 38, 63, 54, 284 }, true },
        { "output meter", &editor.outputMeter, { 108, 63, 54, 284 }, true },
        { "Add Tab", &editor.addTabButton, { 1097, 565, 55, 55 }, true },
        { "Remove Tab", &editor.removeTabButton, { 1097, 565, 55, 55 }, false },
        { "tuning panel", &editor.tuningPanel, { 195, 40, 947, 574 }, false },
        { "settings tab", &editor.settingsTab, { 969, 470, 171, 143 }, false },
        { "scaling panel", &editor.scalingPanel, { 375, 175, 400, 300 }, false },
    };

    // Back to front: the header first, the popups last; the logo and wordmark sit
    // between the preset bar and SETTINGS.
    int previousIndex = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // JUCE gives -1 for a component that is not a direct child. Starting from -1 and asking
        // for a higher index each time therefore also catches a child that is missing.
        const auto index = editor.getIndexOfChildComponent (c.component);
        EXPECT_GT (index, previousIndex);
        previousIndex = index;
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        EXPECT_EQ (c.component->isVisible(), c.visible);
    }
    ASSERT_NE (editor.logo, nullptr);
    ASSERT_NE (editor.wordmark, nullptr);
    EXPECT_EQ (editor.getIndexOfChildComponent (editor.logo.get()), 1);
    EXPECT_EQ (editor.getIndexOfChildComponent (editor.wordmark.get()), 2);
    // Fitted into their boxes, aspect kept, centred.
    const auto drawnArea = [] (const juce::Drawable& d)
    { return d.getDrawableBounds().transformedBy (d.getTransform()); };
    for (const auto& [drawable, box] : { std::pair { editor.logo.get(), juce::Rectangle<float> (18.0f, 11.0f, 62.0f, 19.0f) },
                                        std::pair { editor.wordmark.get(), juce::Rectangle<float> (1040.0f, 11.0f, 93.0f, 20.0f) } })
    {
        const auto area = drawnArea (*drawable);
        EXPECT_TRUE (box.expanded (0.01f).contains (area)) << area.toString();
        EXPECT_NEAR (area.getCentreX(), box.getCentreX(), 0.01f);
        EXPECT_NEAR (area.getCentreY(), box.getCentreY(), 0.01f);
        // With the aspect kept, a drawing may fill its box in one direction only; a match in
        // either shows that it is as large as the box allows.
        EXPECT_TRUE (std::abs (area.getWidth() - box.getWidth()) < 0.01f || std::abs (area.getHeight() - box.getHeight()) < 0.01f);
    }

    // Five section columns fill the viewport.
    EXPECT_EQ (editor.tabbedBar.getWidth(), 5 * 190);
    EXPECT_EQ (editor.tabbedBar.getHeight(), 574);
}

TEST (EditorFrame, MasterControlsFollowTheirParametersBothWays)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& harness = rig.harness;

    struct SliderCase
    {
        const char* id;
        juce::Slider* slider;
        float fromHost, fromControl;
    };
    // The two values of a row differ, so each direction has to move something and cannot pass on
    // what the other left behind.
    const SliderCase sliders[] = {
        { "mainInput", &editor.inputMeter.gainSlider, -12.0f, 6.0f },
        { "mainOutput", &editor.outputMeter.gainSlider, 9.0f, -3.0f },
        { "mainMix", &editor.mixKnob, 40.0f, 75.0f },
    };
    for (const auto& c : sliders)
    {
        SCOPED_TRACE (c.id);
        harness.setParameter (c.id, c.fromHost);
        EXPECT_NEAR (c.slider->getValue(), c.fromHost, 0.01);
        // Synchronous notification lets the attachment write the parameter before the next line
        // reads it.
        c.slider->setValue (c.fromControl, juce::sendNotificationSync);
        EXPECT_NEAR (harness.getParameter (c.id), c.fromControl, 0.01);
    }

    struct ButtonCase
    {
        const char* id;
        juce::Button* button;
    };
    const ButtonCase buttons[] = { { "mainBypass", &editor.masterBypassButton },
                                   { "tunerBypass", &editor.tunerPowerButton } };
    for (const auto& c : buttons)
    {
        SCOPED_TRACE (c.id);
        // The starting state is read, not assumed: the host flips it and the control puts it back,
        // which works whether a switch starts on or off.
        const auto initial = c.button->getToggleState();
        harness.setParameter (c.id, initial ? 0.0f : 1.0f);
        EXPECT_NE (c.button->getToggleState(), initial);
        c.button->setToggleState (initial, juce::sendNotificationSync);
        EXPECT_EQ (harness.getParameter (c.id) != 0.0f, initial);
    }
}

TEST (EditorFrame, MasterBypassLocksOutAllButItsOwnControls)
{
    EditorRig rig;
    auto& editor = rig.open();

    struct Case
    {
        const char* name;
        juce::Component* component;
        bool lockedOut;
    };
    // The lock has to sit on single components, not on the editor: in JUCE a component counts as
    // enabled only if its parents are, so a disabled editor would take Master Bypass and SETTINGS
    // with it.
    const Case cases[] = {
        { "Reset", &editor.resetButton, true },          { "MIX", &editor.mixKnob, true },
        { "input meter", &editor.inputMeter, true },     { "output meter", &editor.outputMeter, true },
        { "preset bar", &editor.presetPanel, true },     { "tuning panel", &editor.tuningPanel, true },
        { "tab bar", &editor.tabbedBar, true },          { "Master Bypass", &editor.masterBypassButton, false },
        { "TUNER", &editor.tunerButton, false },         { "tuner power", &editor.tunerPowerButton, false },
        { "SETTINGS", &editor.settingsButton, false },   { "Add Tab", &editor.addTabButton, false },
        { "Remove Tab", &editor.removeTabButton, false },
    };

    // From the host (the attachment clicks the toggle) and from the toggle itself.
    for (const auto fromHost : { true, false })
    {
        SCOPED_TRACE (fromHost ? "host automation" : "click");
        if (fromHost)
            rig.harness.setParameter ("mainBypass", 1.0f);
        else
            editor.masterBypassButton.setToggleState (true, juce::sendNotificationSync);
        for (const auto& c : cases)
            EXPECT_EQ (c.component->isEnabled(), ! c.lockedOut) << c.name;

        // Bypass must be off again before the second pass, as setting a toggle to the state it
        // already has sends no notification.
        if (fromHost)
            rig.harness.setParameter ("mainBypass", 0.0f);
        else
            editor.masterBypassButton.setToggleState (false, juce::sendNotificationSync);
        for (const auto& c : cases)
            EXPECT_TRUE (c.component->isEnabled()) << c.name;
    }
}

TEST (EditorFrame, SizeIndexScalesThisEditorOnly)
{
    struct Case
    {
        float index;
        float scale;
        int selectedItem;
    };
    // A whole index from 1 to 7 picks both a scale and an entry. A fraction such as 3.5 selects
    // entry 3 but keeps the scale at 1.0, and when the whole part lies outside 1 to 7 nothing is
    // selected, which reads as ID 0. NaN, infinity and 1.0e20 are here because converting a float
    // that does not fit an int is undefined in C++, so they must be caught before any conversion.
    const Case cases[] = {
        { 1.0f, 0.8f, 1 }, { 2.0f, 0.9f, 2 }, { 3.0f, 1.0f, 3 }, { 4.0f, 1.1f, 4 },
        { 5.0f, 1.2f, 5 }, { 6.0f, 1.5f, 6 }, { 7.0f, 2.0f, 7 }, { 0.0f, 1.0f, 0 },
        { 8.0f, 1.0f, 0 }, { 3.5f, 1.0f, 3 }, { 7.99f, 1.0f, 7 }, { 0.99f, 1.0f, 0 }, { -2.0f, 1.0f, 0 },
        { std::nanf (""), 1.0f, 0 }, { 1.0e20f, 1.0f, 0 }, { -1.0e20f, 1.0f, 0 },
        { std::numeric_limits<float>::infinity(), 1.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EditorRig rig;
        rig.harness.processor.editorSize = c.index;
        auto& editor = rig.open();
        EXPECT_FLOAT_EQ (editor.getTransform().mat00, c.scale);
        EXPECT_FLOAT_EQ (editor.getTransform().mat11, c.scale);
        // The scale lives in the transform alone; the editor's own coordinates stay at 1150 by
        // 650, so the layout is the same at any size.
        EXPECT_EQ (editor.getWidth(), 1150);
        EXPECT_EQ (editor.getHeight(), 650);
        EXPECT_EQ (editor.settingsTab.sizeCombo.getSelectedId(), c.selectedItem);
        EXPECT_EQ (editor.scalingPanel.sizeCombo.getSelectedId(), c.selectedItem);
    }
    // The desktop's factor acts on all JUCE windows in the process, other editors included, so it
    // must stay at 1.
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

TEST (EditorFrame, SizeChosenInOnePopupAppliesAtTheNextTickAndShowsInBoth)
{
    EditorRig rig;
    auto& editor = rig.open();
    editor.scalingPanel.sizeCombo.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.harness.processor.editorSize.load(), 6.0f);
    // So far only the index is stored; the transform still has the scale of 1.0.
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.0f);

    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.5f);
    // The tick brings the other popup along, and doing so must not write a different index back,
    // as the next line checks.
    EXPECT_EQ (editor.settingsTab.sizeCombo.getSelectedId(), 6);
    EXPECT_FLOAT_EQ (rig.harness.processor.editorSize.load(), 6.0f);

    // A host's display scale multiplies it.
    editor.setScaleFactor (2.0f);
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 3.0f);
}

TEST (EditorFrame, PaintsTheFrameAndTheMainAreaGradientInBothThemes)
{
    struct Case
    {
        bool dark;
        juce::uint32 top, bottom;
    };
    const Case cases[] = { { true, 0xFF454A52, 0xFF1D2126 }, { false, 0xFFF0F6FF, 0xFFCCD5E0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dark ? "dark" : "light");
        EditorRig rig;
        // In this flag true stands for the dark theme; the theme switch test below stores true
        // when the dark toggle goes on.
        rig.harness.processor.isShowingLightMode = c.dark;
        rig.open();
        const auto image = rig.snapshot();

        // Header and footer keep the frame colour in both themes.
        for (const auto point : { juce::Point<int> (300, 20), juce::Point<int> (850, 20), juce::Point<int> (600, 640),
                                  juce::Point<int> (1, 300) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(), 0xFF16181Eu) << point.toString();

        // The left column below the content backdrop shows the main area's gradient.
        for (const auto y : { 250, 400, 600 })
        {
            // The position of the pixel's centre within the main area, which starts at y = 40 and
            // is 574 high. For y = 250 that is 210.5 / 574 = 0.367, so the dark theme's red, going
            // from 69 to 29, is near 54.
            const auto proportion = (static_cast<float> (y) + 0.5f - 40.0f) / 574.0f;
            const auto expected = juce::Colour (c.top).interpolatedWith (juce::Colour (c.bottom), proportion);
            expectColourNear (image.getPixelAt (10, y), expected, 3);
        }
    }
}

TEST (EditorFrame, ThemeSwitchReachesTheLooksAndIsStored)
{
    EditorRig rig;
    rig.harness.processor.isShowingLightMode = false;
    auto& editor = rig.open();
    EXPECT_FALSE (editor.settingsTab.darkThemeToggle.getToggleState());
    EXPECT_EQ (editor.addTabButtonLAF.c3, juce::Colour (0xFF646464));

    editor.settingsTab.darkThemeToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (rig.harness.processor.isShowingLightMode.load());
    EXPECT_TRUE (editor.darkMode);

    struct Case
    {
        const char* name;
        juce::Colour actual, expected;
    };
    // The colours are copied as the table is built, so it has to stand after the toggle. It
    // samples the button, viewport, menu, meter and knob looks; one that the switch forgot would
    // keep its light colour.
    const Case cases[] = {
        { "add c1", editor.addTabButtonLAF.c1, juce::Colour (0xFF929AA5) },
        { "remove c5", editor.removeTabButtonLAF.c5, juce::Colour (0xFF212429) },
        { "viewport c3", editor.viewportLAF.c3, juce::Colour (0xFF232628) },
        { "popup background", editor.popupMenuLAF.backgroundColour, juce::Colour (0xFF1F2229) },
        { "input meter bar", editor.inputMeter.leftMeter.barColour, juce::Colour (0xFFBFC8D4) },
        { "output meter track", editor.outputMeter.rightMeter.trackColour, juce::Colour (0xFF555D6A) },
        { "TUNER body", editor.tunerButtonLAF.c0, juce::Colour (0xFF434951) },
        { "MIX face", editor.masterKnobLAF.c2, juce::Colour (0xFF1F2229) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
    EXPECT_TRUE (editor.tuningPanel.isEnabled());

}

TEST (EditorFrame, TooltipsComeFromHelpTextsAndThePresetBar)
{
    EditorRig rig;
    auto& editor = rig.open();
    struct Case
    {
        const char* name;
        const juce::Component* component;
        const char* text;
    };
    // The bar's list and buttons have texts of their own, and these win over the text of the bar
    // that holds them. No component, and a component without a text, both give an empty string.
    const Case cases[] = {
        { "nothing", nullptr, "" },
        { "MIX", &editor.mixKnob, "Controls the mix between the Processed and Unprocessed signals." },
        { "input gain", &editor.inputMeter.gainSlider, "Controls the volume of the input signal." },
        { "output gain", &editor.outputMeter.gainSlider, "Controls the volume of the output signal." },
        { "bypass", &editor.masterBypassButton, "Toggle bypass mode for the entire plugin." },
        { "Reset", &editor.resetButton, "Reset the plugin to its Default Settings." },
        { "preset menu", &editor.presetPanel.presetList, "Choose from available presets" },
        { "Save", &editor.presetPanel.saveButton, "Save current settings as a preset" },
        { "previous", &editor.presetPanel.previousButton, "Load previous preset" },
        { "next", &editor.presetPanel.nextButton, "Load next preset" },
        { "preset bar", &editor.presetPanel, "Choose a preset or save your own." },
        { "button without text", &editor.settingsButton, "" },
        { "meter column", &editor.inputMeter.nameLabel, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (editor.tooltipFor (c.component), juce::String (c.text)) << c.name;
}

TEST (EditorFrame, OpeningWithTheTunerShownKeepsTheTooltipSwitch)
{
    // Both states of the tooltip switch are tried, because one alone could match whatever value
    // the opening happened to write.
    for (const auto tooltips : { true, false })
    {
        SCOPED_TRACE (tooltips);
        EditorRig rig;
        rig.harness.processor.showToolTips = tooltips;
        rig.harness.processor.showingTuner = true;
        auto& editor = rig.open();
        EXPECT_EQ (rig.harness.processor.showToolTips.load(), tooltips);
        EXPECT_EQ (editor.settingsTab.showTooltipsToggle.getToggleState(), tooltips);
        EXPECT_TRUE (editor.tunerButton.getToggleState());
        EXPECT_TRUE (editor.tuningPanel.isVisible());
    }
}

TEST (EditorFrame, TunerToggleAndCloseButtonShowAndHideTheTuningPanel)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& processor = rig.harness.processor;
    ASSERT_FALSE (editor.tuningPanel.isVisible());

    editor.tunerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor.tuningPanel.isVisible());
    // The panel and the viewport cover nearly the same area, so one has to hide while the other
    // shows.
    EXPECT_FALSE (editor.viewport.isVisible());
    EXPECT_TRUE (processor.showingTuner.load());

    // Closing has to release the TUNER toggle as well: left on, its next click would turn it off
    // and the panel would not open.
    editor.buttonClicked (&editor.tuningPanel.closeButton);
    EXPECT_FALSE (editor.tuningPanel.isVisible());
    EXPECT_FALSE (editor.tunerButton.getToggleState());
    EXPECT_TRUE (editor.viewport.isVisible());
    EXPECT_FALSE (processor.showingTuner.load());
}

TEST (EditorFrame, PressesOpenAndCloseThePopups)
{
    EditorRig rig;
    auto& editor = rig.open();

    editor.buttonClicked (&editor.settingsButton);
    ASSERT_TRUE (editor.settingsTab.isVisible());

    // The logo opens the scaling panel and leaves the settings tab open.
    ASSERT_NE (editor.logo, nullptr);
    // The place is taken from the logo's bounds in the editor, so the press follows the logo if
    // the layout moves.
    const auto onLogo = editor.logo->getBoundsInParent().getCentre().toFloat();
    editor.mouseDown (pressOn (editor, onLogo));
    EXPECT_TRUE (editor.scalingPanel.isVisible());
    EXPECT_TRUE (editor.settingsTab.isVisible());

    // Inside the settings tab it stays; elsewhere it goes.
    editor.mouseDown (pressOn (editor.settingsTab.sizeCombo, { 5.0f, 5.0f }));
    EXPECT_TRUE (editor.settingsTab.isVisible());
    editor.mouseDown (pressOn (editor.mixKnob, { 75.0f, 75.0f }));
    EXPECT_FALSE (editor.settingsTab.isVisible());

    editor.buttonClicked (&editor.settingsButton);
    EXPECT_TRUE (editor.settingsTab.isVisible());
    editor.settingsTab.closeButton.triggerClick();
    // triggerClick posts the click as a message, so the message loop has to run for a moment
    // before it arrives; the direct buttonClicked calls need no wait.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (editor.settingsTab.isVisible());

    editor.scalingPanel.buttonClicked (&editor.scalingPanel.closeButton);
    EXPECT_FALSE (editor.scalingPanel.isVisible());
}

TEST (EditorFrame, MetersShowTheProcessorsLevelsAndSilenceUnderBypass)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& harness = rig.harness;
    harness.bypassDeEssers();

    // A sine at -6 dBFS peak, the master input 6 dB down.
    // The meter queues hold two blocks: the editor's tick drains them between blocks.
    const auto playWithTicks = [&]
    {
        for (int block = 0; block < 8; ++block)
        {
            harness.process (TestSignals::sine (440.0, 48000.0, 512, 0.5f));
            editor.timerCallback();
        }
    };
    harness.setParameter ("mainInput", -6.0f);
    playWithTicks();
    // A peak of 0.5 is -6.02 dB, and the input gain takes off 6 more: about -12.
    EXPECT_NEAR (editor.meterLevels.inputLeftDb, -12.0f, 0.5f);
    EXPECT_NEAR (editor.meterLevels.inputRightDb, -12.0f, 0.5f);
    EXPECT_GT (editor.meterLevels.outputLeftDb, -30.0f);
    EXPECT_FLOAT_EQ (editor.inputMeter.leftMeter.level, editor.meterLevels.inputLeftDb);
    // 48000 / 1024 is 46.875 steps a second, and half a second holds 23.4 of them, so the
    // coefficient is exp (-1 / 23.4) = 0.958. A level multiplied by it once per step falls to 1/e
    // in half a second.
    EXPECT_NEAR (editor.inputMeter.leftMeter.fallCoefficient, std::exp (-1.0f / (48000.0f / 1024.0f * 0.5f)), 1e-6f);

    harness.setParameter ("mainBypass", 1.0f);
    // The sine keeps playing, so the -60 on all four meters comes from bypass and not from a lack
    // of input.
    playWithTicks();
    for (const auto level : { editor.meterLevels.inputLeftDb, editor.meterLevels.inputRightDb,
                              editor.meterLevels.outputLeftDb, editor.meterLevels.outputRightDb })
        EXPECT_FLOAT_EQ (level, -60.0f);
}

TEST (EditorFrame, UnpreparedProcessorDrawsAndTicks)
{
    // An editor may be opened before the host has prepared the processor. Opening, ticking and
    // painting must work then too; the fall coefficient stays 0, and the frame pixel shows that
    // painting got through.
    EditorRig rig (false);
    auto& editor = rig.open();
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.inputMeter.leftMeter.fallCoefficient, 0.0f);
    const auto image = rig.snapshot();
    EXPECT_EQ (image.getWidth(), 1150);
    EXPECT_EQ (image.getPixelAt (300, 20).getARGB(), 0xFF16181Eu);
}

TEST (EditorFrame, EditorsShareTheEmbeddedFaces)
{
    EditorRig first, second;
    auto& a = first.open();
    auto& b = second.open();
    // Holding the face keeps it alive after its editors close. Its address cannot be reused
    // meanwhile, so equal pointers further down mean the same object, not a new one in the old
    // place.
    const auto face = a.tooltipFont.getTypefacePtr();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face, b.tooltipFont.getTypefacePtr());

    first.editor.reset();
    second.editor.reset();
    EditorRig third;
    EXPECT_EQ (third.open().tooltipFont.getTypefacePtr(), face);
    // A font kept from a closed editor still lays out text.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (face).withHeight (12.0f), "Reset", 0.0f, 0.0f);
    // A line this wide shows that real glyphs came out of the face.
    EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 10.0f);
}
