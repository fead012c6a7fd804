/*
 * Checks the tuning panel as a user and a host see it: controls and parameters follow each other,
 * bounds hold at two sizes, bypass disables the rest, and texts and colours come out as expected.
 * Most tests walk a table of cases over one opened editor. A change from the host goes through the
 * harness or the parameter. A change from the user goes through the widget with a synchronous
 * notification, so its effect can be read on the next line. The last test runs a synthetic voice
 * through the processor to show that a choice in the panel reaches the sound.
 */
#include "core/ids/TunerIds.h"
#include "pitch/tables/PitchTables.h"
#include "tests/gui/editor/EditorRig.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One control of the panel and how to read and set it as a user does.
struct Binding
{
    const char* id;
    std::function<double (TuningPanel&)> read;
    std::function<void (TuningPanel&, double)> set;
    // The two values of a row must differ. Otherwise the second half of the check would pass
    // without the control writing anything.
    double hostValue, userValue; // plain values: choice index, number, or 0/1
};

// JUCE keeps item ID 0 for "nothing selected", so IDs run one ahead of the choice index: index 9
// is read from ID 10, and index 3 is set as ID 4. A box with no selection reads as -1 and cannot
// be mistaken for the first choice.
Binding combo (const char* id, TunerComboBoxControl TuningPanel::*control, double hostValue, double userValue)
{
    return { id, [control] (TuningPanel& p) { return (p.*control).box.getSelectedId() - 1.0; },
             [control] (TuningPanel& p, double v)
             { (p.*control).box.setSelectedId (static_cast<int> (v) + 1, juce::sendNotificationSync); },
             hostValue, userValue };
}

// A template, so that it accepts any control type with a `slider` member, whether it lies flat or
// stands upright.
template <typename Control>
Binding slider (const char* id, Control TuningPanel::*control, double hostValue, double userValue)
{
    return { id, [control] (TuningPanel& p) { return (p.*control).slider.getValue(); },
             [control] (TuningPanel& p, double v) { (p.*control).slider.setValue (v, juce::sendNotificationSync); },
             hostValue, userValue };
}

Binding knob (const char* id, TunerRotaryControl TuningPanel::*control, double hostValue, double userValue)
{
    return { id, [control] (TuningPanel& p) { return (p.*control).knob.getValue(); },
             [control] (TuningPanel& p, double v) { (p.*control).knob.setValue (v, juce::sendNotificationSync); },
             hostValue, userValue };
}

// A button has only two states, so its state is read as 0 or 1 and a value from 0.5 up sets it on.
Binding toggle (const char* id, TunerToggleControl TuningPanel::*control, double hostValue, double userValue)
{
    return { id, [control] (TuningPanel& p) { return (p.*control).button.getToggleState() ? 1.0 : 0.0; },
             [control] (TuningPanel& p, double v)
             { (p.*control).button.setToggleState (v >= 0.5, juce::sendNotificationSync); },
             hostValue, userValue };
}
} // namespace

TEST (TuningPanel, EveryControlFollowsItsParameterAndWritesIt)
{
    using P = TuningPanel;
    // The rows share one panel and leave their user value behind. The tunerBypass row ends at 1,
    // so the toggles after it are checked on a bypassed panel; that works because they are set
    // from code and not by a click.
    const Binding bindings[] = {
        combo ("tunerKey", &P::keyControl, 9, 3),
        combo ("tunerScale", &P::scaleControl, 5, 11),
        combo ("tunerVoiceRange", &P::voiceRangeControl, 6, 2),
        knob ("tunerRetuneSpeed", &P::speedControl, 120.0, 40.0),
        knob ("tunerTransitionTime", &P::transitionControl, 250.0, 3.0),
        knob ("tunerCorrectionAmount", &P::correctionControl, 42.5, 80.0),
        slider ("tunerReferenceHz", &P::referenceControl, 432.0, 450.5),
        slider ("tunerTolerance", &P::toleranceControl, 0.5, 0.9),
        slider ("tunerCents", &P::centsControl, -35.5, 20.0),
        slider ("tunerTranspose", &P::transposeControl, -7.0, 5.0),
        slider ("tunerFormantShift", &P::formantControl, 3.0, -4.0),
        toggle ("tunerBypass", &P::bypassControl, 0.0, 1.0),
        toggle ("tunerQuality", &P::qualityControl, 1.0, 0.0),
        toggle ("tunerLink", &P::linkControl, 1.0, 0.0),
        toggle ("tunerTransposeInKey", &P::inKeyControl, 1.0, 0.0),
    };

    EditorRig rig;
    auto& panel = rig.open().tuningPanel;
    for (const auto& b : bindings)
    {
        SCOPED_TRACE (b.id);
        // The host goes first and the user second, so each direction starts from a value the other
        // side has set or left.
        rig.harness.setParameter (b.id, static_cast<float> (b.hostValue));
        EXPECT_NEAR (b.read (panel), b.hostValue, 1.0e-3) << "follows the host";
        b.set (panel, b.userValue);
        // Compared in plain units such as Hz or milliseconds, not in the normalised 0 to 1 range.
        EXPECT_NEAR (rig.harness.getParameter (b.id), b.userValue, 1.0e-3) << "writes the parameter";
    }
    // Every row has written its parameter by now, so a single control wired to the undo manager
    // would show up here.
    EXPECT_EQ (rig.harness.processor.undoManager.getNumActionsInCurrentTransaction(), 0)
        << "the panel's controls write without undo";
}

TEST (TuningPanel, LaysOutItsControlsInTheEditorAndInASmallerPanel)
{
    // The bounds are relative to the parent component. Returning the component from a function
    // lets one row serve both panel sizes.
    struct Case
    {
        const char* name;
        std::function<juce::Component&(TuningPanel&)> component;
        juce::Rectangle<int> inEditor, inSmallPanel; // 947 x 574, and 600 x 140
    };
    // Equal rectangles in a row mean that the place does not depend on the panel's size. The close
    // button keeps 30 pixels to the right edge: 887 + 30 is 917 of 947, and 540 + 30 is 570 of
    // 600. The transpose, in key, formant and cents controls move left by just 100 although the
    // panel loses 347, so in the small panel they lie beyond its right edge. The bottom row moves
    // up by 424 while the height shrinks by 434.
    const Case cases[] = {
        { "bypass",
          [] (TuningPanel& p) -> juce::Component& { return p.bypassControl.button; },
          { 30, 20, 32, 32 },
          { 30, 20, 32, 32 } },
        { "close",
          [] (TuningPanel& p) -> juce::Component& { return p.closeButton; },
          { 887, 20, 30, 30 },
          { 540, 20, 30, 30 } },
        { "display",
          [] (TuningPanel& p) -> juce::Component& { return p.tunerDisplay; },
          { 200, 80, 300, 120 },
          { 200, 80, 300, 120 } },
        { "title",
          [] (TuningPanel& p) -> juce::Component& { return p.titleLabel; },
          { 290, 40, 120, 25 },
          { 290, 40, 120, 25 } },
        { "keyboard",
          [] (TuningPanel& p) -> juce::Component& { return p.noteKeyboard; },
          { 30, 330, 890, 100 },
          { 30, 330, 890, 100 } },
        { "scale",
          [] (TuningPanel& p) -> juce::Component& { return p.scaleControl.box; },
          { 30, 80, 97, 26 },
          { 30, 80, 97, 26 } },
        { "scale caption",
          [] (TuningPanel& p) -> juce::Component& { return p.scaleControl.caption; },
          { 30, 54, 97, 26 },
          { 30, 54, 97, 26 } },
        { "key",
          [] (TuningPanel& p) -> juce::Component& { return p.keyControl.box; },
          { 132, 80, 68, 26 },
          { 132, 80, 68, 26 } },
        { "speed",
          [] (TuningPanel& p) -> juce::Component& { return p.speedControl.knob; },
          { 250, 170, 80, 80 },
          { 250, 170, 80, 80 } },
        { "transition",
          [] (TuningPanel& p) -> juce::Component& { return p.transitionControl.knob; },
          { 370, 170, 80, 80 },
          { 370, 170, 80, 80 } },
        { "link",
          [] (TuningPanel& p) -> juce::Component& { return p.linkControl.button; },
          { 342, 250, 16, 16 },
          { 342, 250, 16, 16 } },
        { "correction",
          [] (TuningPanel& p) -> juce::Component& { return p.correctionControl.knob; },
          { 523, 44, 140, 140 },
          { 523, 44, 140, 140 } },
        { "tolerance",
          [] (TuningPanel& p) -> juce::Component& { return p.toleranceControl.slider; },
          { 30, 280, 140, 30 },
          { 30, 280, 140, 30 } },
        { "tolerance caption",
          [] (TuningPanel& p) -> juce::Component& { return p.toleranceControl.caption; },
          { 30, 255, 140, 20 },
          { 30, 255, 140, 20 } },
        { "transpose",
          [] (TuningPanel& p) -> juce::Component& { return p.transposeControl.slider; },
          { 750, 90, 45, 140 },
          { 650, 90, 45, 140 } },
        { "transpose caption",
          [] (TuningPanel& p) -> juce::Component& { return p.transposeControl.caption; },
          { 702, 65, 140, 20 },
          { 602, 65, 140, 20 } },
        { "in key",
          [] (TuningPanel& p) -> juce::Component& { return p.inKeyControl.button; },
          { 747, 230, 50, 22 },
          { 647, 230, 50, 22 } },
        { "formant",
          [] (TuningPanel& p) -> juce::Component& { return p.formantControl.slider; },
          { 870, 90, 45, 140 },
          { 770, 90, 45, 140 } },
        { "cents",
          [] (TuningPanel& p) -> juce::Component& { return p.centsControl.slider; },
          { 770, 280, 110, 25 },
          { 670, 280, 110, 25 } },
        { "reference",
          [] (TuningPanel& p) -> juce::Component& { return p.referenceControl.slider; },
          { 30, 494, 140, 30 },
          { 30, 70, 140, 30 } },
        { "voice range",
          [] (TuningPanel& p) -> juce::Component& { return p.voiceRangeControl.box; },
          { 777, 496, 134, 26 },
          { 430, 72, 134, 26 } },
        { "voice range caption",
          [] (TuningPanel& p) -> juce::Component& { return p.voiceRangeControl.caption; },
          { 777, 470, 134, 26 },
          { 430, 46, 134, 26 } },
        { "quality",
          [] (TuningPanel& p) -> juce::Component& { return p.qualityControl.button; },
          { 377, 484, 186, 30 },
          { 377, 60, 186, 30 } },
    };

    EditorRig rig;
    auto& panel = rig.open().tuningPanel;
    // The first set of bounds holds for this panel size only, so the test stops here if the editor
    // places the panel differently.
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (195, 40, 947, 574));
    for (const auto& c : cases)
        EXPECT_EQ (c.component (panel).getBounds(), c.inEditor) << c.name;

    // setSize() lays the children out before it returns, so their new bounds can be read at once.
    panel.setSize (600, 140);
    for (const auto& c : cases)
        EXPECT_EQ (c.component (panel).getBounds(), c.inSmallPanel) << c.name << " in a 600 x 140 panel";
}

// The display lies over the knobs' upper edge but takes no clicks.
TEST (TuningPanel, ClicksOnTheDisplaysLowerPartReachTheKnobsBeneath)
{
    EditorRig rig;
    auto& panel = rig.open().tuningPanel;
    // getComponentAt() finds nothing in a hidden component, so the panel has to be shown first.
    panel.setVisible (true);
    // The display covers x 200 to 500 and y 80 to 200, and the knobs begin at y 170. Both points,
    // at y 190, lie in the shared strip, where the display would be returned if it accepted
    // clicks.
    EXPECT_EQ (panel.getComponentAt (290, 190), &panel.speedControl.knob);
    EXPECT_EQ (panel.getComponentAt (410, 190), &panel.transitionControl.knob);
}

TEST (TuningPanel, BypassDisablesEveryControlButBypassAndCloseAlsoFromTheHost)
{
    EditorRig rig;
    // Set before the editor opens, so the panel has to pick up the state on opening and not from a
    // later change.
    rig.harness.setParameter (ParameterIds::tunerBypass, 1.0f);
    auto& panel = rig.open().tuningPanel;

    // Both parts of a control appear in the list, a box, slider or knob in some rows and a caption
    // in others, since a caption has to be disabled along with its widget.
    const auto othersEnabled = [&panel] (bool expected)
    {
        juce::Component* others[] = { &panel.keyControl.box,
                                      &panel.scaleControl.caption,
                                      &panel.voiceRangeControl.box,
                                      &panel.speedControl.knob,
                                      &panel.transitionControl.knob,
                                      &panel.correctionControl.knob,
                                      &panel.referenceControl.slider,
                                      &panel.toleranceControl.caption,
                                      &panel.centsControl.slider,
                                      &panel.transposeControl.slider,
                                      &panel.formantControl.caption,
                                      &panel.qualityControl.button,
                                      &panel.linkControl.button,
                                      &panel.inKeyControl.button,
                                      &panel.tunerDisplay,
                                      &panel.noteKeyboard,
                                      &panel.titleLabel };
        for (auto* component : others)
            EXPECT_EQ (component->isEnabled(), expected) << component->getName();
    };

    SCOPED_TRACE ("opened bypassed");
    othersEnabled (false);
    // In JUCE a component counts as enabled only if its parents are too. These two checks would
    // therefore fail if bypass were done by disabling the whole panel, and the user could not
    // switch the tuner back on.
    EXPECT_TRUE (panel.bypassControl.button.isEnabled());
    EXPECT_TRUE (panel.closeButton.isEnabled());

    // The way back on comes from the host and the next change from the button, so both routes are
    // covered on the same open panel.
    rig.harness.setParameter (ParameterIds::tunerBypass, 0.0f);
    othersEnabled (true);

    panel.bypassControl.button.setToggleState (true, juce::sendNotificationSync);
    othersEnabled (false);
    EXPECT_FLOAT_EQ (rig.harness.getParameter (ParameterIds::tunerBypass), 1.0f);
}

TEST (TuningPanel, ClosedScaleBoxShowsTheShortNameAndTheListTheFullOne)
{
    // The first name is the parameter's full text and the second what the closed box shows. Names
    // without a short form, such as Dorian, must come through unchanged.
    struct Case
    {
        const char* scale;
        const char* closed;
    };
    const Case cases[] = {
        { "Harmonic Minor", "Harm. Min." }, { "Melodic Minor", "Mel. Min." }, { "Major Pentatonic", "Major P." },
        { "Minor Pentatonic", "Minor P." }, { "Whole Tone", "Whole T." },     { "Dorian", "Dorian" },
        { "Chromatic", "Chromatic" },
    };
    EditorRig rig;
    auto& scale = rig.open().tuningPanel.scaleControl;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        auto* parameter = rig.harness.processor.apvts.getParameter (ParameterIds::tunerScale);
        // getValueForText() gives the normalised value that setValueNotifyingHost() expects, so
        // the row does not depend on the order of the scales.
        parameter->setValueNotifyingHost (parameter->getValueForText (c.scale));
        EXPECT_EQ (scale.box.getText(), c.scale) << "the list and the box hold full names";
        // The shortening lives in the look alone. The box text stays whole, so code that reads the
        // box still gets the full name.
        EXPECT_EQ (scale.look.closedText (scale.box.getText()), c.closed);
    }
    EXPECT_EQ (scale.look.closedText ("harmonic MINOR"), "Harm. Min.") << "names compare without case";
    // The key box has a look with the same function, and a name it does not know passes through as
    // it is.
    EXPECT_EQ (rig.editor->tuningPanel.keyControl.look.closedText ("C#"), "C#");
}

TEST (TuningPanel, BarsReadTheirValuesWithTheirSuffixes)
{
    struct Case
    {
        const char* id;
        std::function<TunerHorizontalSliderControl&(TuningPanel&)> control;
        float value;
        // Either the whole text or only the suffix, depending on the row: the reference rows give
        // all of it, the tolerance and cents rows just "st" and "ct".
        const char* text;
    };
    const Case cases[] = {
        { "tunerReferenceHz", [] (TuningPanel& p) -> TunerHorizontalSliderControl& { return p.referenceControl; },
          440.0f, "440Hz" },
        { "tunerReferenceHz", [] (TuningPanel& p) -> TunerHorizontalSliderControl& { return p.referenceControl; },
          432.6f, "433Hz" },
        { "tunerTolerance", [] (TuningPanel& p) -> TunerHorizontalSliderControl& { return p.toleranceControl; }, 0.28f,
          "st" },
        { "tunerCents", [] (TuningPanel& p) -> TunerHorizontalSliderControl& { return p.centsControl; }, -12.5f, "ct" },
    };
    EditorRig rig;
    auto& panel = rig.open().tuningPanel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        rig.harness.setParameter (c.id, c.value);
        auto& control = c.control (panel);
        auto* parameter = rig.harness.processor.apvts.getParameter (c.id);
        // The slider's maximum tells the two kinds of row apart. The reference reads as a whole
        // number, so 432.6 must show as 433Hz. The others show the parameter's own text with the
        // suffix appended. A new row for a slider that goes above 100 needs its complete text in
        // the table.
        const auto expected =
            control.slider.getMaximum() > 100.0 ? juce::String (c.text) : parameter->getCurrentValueAsText() + c.text;
        EXPECT_EQ (control.look.valueText (control.slider), expected);
    }
}

TEST (TuningPanel, ThemeRecoloursCaptionsAndTheDisplayScale)
{
    EditorRig rig;
    auto& panel = rig.open().tuningPanel;
    // Both themes are applied to the same panel, so the second pass shows that colours already set
    // are replaced.
    for (const auto dark : { true, false })
    {
        panel.setDarkMode (dark);
        const auto caption = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
        for (auto* label : { &panel.titleLabel, &panel.keyControl.caption, &panel.centsControl.caption,
                             &panel.transposeControl.caption })
            EXPECT_EQ (label->findColour (juce::Label::textColourId), caption) << (dark ? "dark" : "light");
        // This colour is not a member of the panel but a shared variable, so setDarkMode() changes
        // it for everything that reads it, and the light value is what this test leaves behind.
        EXPECT_EQ (tunerDisplayScaleColour, juce::Colour (dark ? 0xFF929AA5 : 0xFFB0BBCA));
        EXPECT_EQ (panel.speedControl.look.trackArcColour, juce::Colour (dark ? 0xFF2D323A : 0xFFB0BBCA));
    }
}

// End to end: the KEY box of the panel moves the note a voice is corrected to.
TEST (TuningPanel, KeyChosenInThePanelChangesTheCorrectionOfAVoice)
{
    constexpr double rate = 48000.0;
    EditorRig rig (false);
    rig.harness.prepare (rate, 512, 1, 1);
    rig.harness.isolateSection (0, false);
    // With retune speed and transition time at 0.1 the correction acts almost at once, so the
    // measured pitch is the target note and not a slide towards it.
    for (const auto& [id, value] : { std::pair<juce::String, float> { ParameterIds::tunerBypass, 0.0f },
                                     { ParameterIds::tunerQuality, 0.0f },
                                     { ParameterIds::tunerRetuneSpeed, 0.1f },
                                     { ParameterIds::tunerTransitionTime, 0.1f } })
        rig.harness.setParameter (id, value);
    auto& panel = rig.open().tuningPanel;
    auto* scale = rig.harness.processor.apvts.getParameter (ParameterIds::tunerScale);
    scale->setValueNotifyingHost (scale->getValueForText ("Major"));

    // A glide from 63.1 to 63.4 (just above D#4): C major pulls it up to E4, D# major keeps D#4.
    const auto glide =
        TestSignals::voiceLike (TestSignals::glideCurve (TestSignals::midiToHz (63.1), TestSignals::midiToHz (63.4),
                                                         static_cast<int> (2.0 * rate)),
                                rate);
    struct Case
    {
        const char* key;
        double expectedMidi;
    };
    for (const auto& c : { Case { "C", 64.0 }, Case { "D#", 63.0 } })
    {
        SCOPED_TRACE (c.key);
        // The position in the key table plus one is the item ID in the box, as in combo() above.
        const auto keyIndex = juce::StringArray (ZELaudio::keyNames.data(), ZELaudio::numKeys).indexOf (c.key);
        panel.keyControl.box.setSelectedId (keyIndex + 1, juce::sendNotificationSync);
        rig.harness.settle(); // the engine sets the note switches from key and scale
        // Confirms that the choice reached the parameter, so a wrong pitch further down points to
        // the correction and not to the box.
        EXPECT_EQ (rig.harness.processor.apvts.getParameter (ParameterIds::tunerKey)->getCurrentValueAsText(), c.key);

        // Both keys get the same glide on the same processor, so a difference in the result comes
        // from the key.
        const auto out = rig.harness.process (glide);
        // Skips the first half second, 24000 of 96000 samples, to keep the start of the voice and
        // the change of key out of the measurement.
        const auto start = static_cast<int> (0.5 * rate);
        const auto frames =
            PitchTrack::track (out.getReadPointer (0) + start, out.getNumSamples() - start, rate, 2048, 1024);
        // Only voiced frames count, and the median keeps a few badly tracked ones from moving the
        // result.
        const auto midi = PitchTrack::median (
            PitchTrack::voicedPitches (frames, [] (double hz) { return TestSignals::hzToMidi (hz); }));
        // An uncorrected glide would have its median near 63.25, which is more than 0.15 from both
        // 63 and 64, so the test cannot pass with the tuner doing nothing.
        EXPECT_NEAR (midi, c.expectedMidi, 0.15);
    }
}
