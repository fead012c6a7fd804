/*
 * Each row's control is moved in a newly built view, and the raw values of both FX sets are
 * compared before and after. Exactly one value may differ, and it must be the one the row names
 * for the set in use. As both sets are compared, a control that writes to the wrong set, or to two
 * parameters at once, fails as well. The remaining tests check the contents of the boxes and the
 * range and snapping of the interval knobs.
 */
#include "tests/gui/views/fx/FxViewRig.h"

#include <gtest/gtest.h>

#include <map>

// Every control of both FX views moves exactly its own parameter of its own set.
namespace
{
// Ties one control to the parameter it must move in each set. The ids are written out as literals,
// so the expected id does not come from the same tables that the rig's ids() reads. The control is
// a function returning a reference, because the rows are built before any view.
template <typename View>
struct ControlRow
{
    // Used only in the trace message, to tell which row failed.
    const char* name;
    std::function<juce::Component&(View&)> control;
    const char* mainId;
    const char* extraId;
};

using Advanced = AdvancedTab_5;
using Simple = SimpleTab_5;

// The rows cover controls of all pages, although the test never picks a model: a control has to
// stay bound while its page is hidden. CENTER-FREQ reaches through phoneFreq to the slider inside
// it, as move() has to be given the slider itself. A new control needs its own row here, or
// nothing in this table test will cover it.
const std::vector<ControlRow<Advanced>> advancedRows {
    { "doubler LEVEL", [] (Advanced& v) -> juce::Component& { return v.doublerLevel; }, "paramDoubleLevel",
      "extraFxDoubleLevel" },
    { "VAR", [] (Advanced& v) -> juce::Component& { return v.doublerVar; }, "Doubler Voices", "extraFxDoublerVoices" },
    { "WIDTH", [] (Advanced& v) -> juce::Component& { return v.doublerWidth; }, "Doubler Stereo Width",
      "extraFxDoublerWidth" },
    { "phone LEVEL", [] (Advanced& v) -> juce::Component& { return v.phoneLevel; }, "paramPhoneLevel",
      "extraFxPhoneLevel" },
    { "DIRT", [] (Advanced& v) -> juce::Component& { return v.phoneDirt; }, "Phone Dirt", "extraFxPhoneDirt" },
    { "RES", [] (Advanced& v) -> juce::Component& { return v.phoneRes; }, "Phone Resonance", "extraFxPhoneRes" },
    { "CENTER-FREQ", [] (Advanced& v) -> juce::Component& { return v.phoneFreq.frequencySlider; },
      "Phone Center Frequency", "extraFxPhoneCenterFreq" },
    { "chorus LEVEL", [] (Advanced& v) -> juce::Component& { return v.chorusLevel; }, "paramChorusLevel",
      "extraFxChorusLevel" },
    { "chorus RATE", [] (Advanced& v) -> juce::Component& { return v.chorusRate; }, "Chorus Rate",
      "extraFxChorusRate" },
    { "chorus DEPTH", [] (Advanced& v) -> juce::Component& { return v.chorusDepth; }, "Chorus Depth",
      "extraFxChorusDepth" },
    { "DELAY", [] (Advanced& v) -> juce::Component& { return v.chorusDelay; }, "Chorus Delay", "extraFxChorusDelay" },
    { "amplifier model", [] (Advanced& v) -> juce::Component& { return v.ampModelBox; }, "paramAmpChoices",
      "extraFxAmpChoices" },
    { "amplifier LEVEL", [] (Advanced& v) -> juce::Component& { return v.ampLevel; }, "paramAmplevel",
      "extraFxAmpLevel" },
    { "DRIVE", [] (Advanced& v) -> juce::Component& { return v.ampDrive; }, "paramLadderFilterDrive",
      "extraFxAmpLadderDrive" },
    { "Lows", [] (Advanced& v) -> juce::Component& { return v.ampLows; }, "paramAmpLows", "extraFxAmpLows" },
    { "Mids", [] (Advanced& v) -> juce::Component& { return v.ampMids; }, "paramAmpMids", "extraFxAmpMids" },
    { "Highs", [] (Advanced& v) -> juce::Component& { return v.ampHighs; }, "paramAmpHighs", "extraFxAmpHighs" },
    { "key", [] (Advanced& v) -> juce::Component& { return v.keyBox; }, "paramKey", "extraFxPitchKey" },
    { "harmony LEVEL", [] (Advanced& v) -> juce::Component& { return v.harmonyLevel; }, "paramPitchLevel",
      "extraFxPitchLevel" },
    { "DRY LEVEL", [] (Advanced& v) -> juce::Component& { return v.dryLevel; }, "paramDryVoiceLevel",
      "extraParamDryVoice" },
    { "SPREAD", [] (Advanced& v) -> juce::Component& { return v.spread; }, "paramStereoSpread",
      "extraFxPitchStereoSpread" },
    { "Voice 1 knob", [] (Advanced& v) -> juce::Component& { return v.voice1Interval; }, "paramFirstPitchInterval",
      "extraFxPitchVoice1Interval" },
    { "Voice 2 knob", [] (Advanced& v) -> juce::Component& { return v.voice2Interval; }, "paramSecondPitchInterval",
      "extraFxPitchVoice2Interval" },
    { "Cents", [] (Advanced& v) -> juce::Component& { return v.cents; }, "paramCents", "extraFxPitchCents" },
    { "Scale", [] (Advanced& v) -> juce::Component& { return v.scale; }, "paramScale", "extraFxPitchScale" },
    { "Voice 1 switch", [] (Advanced& v) -> juce::Component& { return v.voice1Switch; }, "paramVoice1Bypass",
      "extraFxPitchVoice1Bypass" },
    { "Voice 2 switch", [] (Advanced& v) -> juce::Component& { return v.voice2Switch; }, "paramVoice2Bypass",
      "extraFxPitchVoice2Bypass" },
    { "phaser LEVEL", [] (Advanced& v) -> juce::Component& { return v.phaserLevel; }, "paramPhaserLevel",
      "extraFxPhaserLevel" },
    { "phaser RATE", [] (Advanced& v) -> juce::Component& { return v.phaserRate; }, "Phaser Rate",
      "extraFxPhaserRate" },
    { "phaser DEPTH", [] (Advanced& v) -> juce::Component& { return v.phaserDepth; }, "Phaser Depth",
      "extraFxPhaserDepth" },
    { "FDBK", [] (Advanced& v) -> juce::Component& { return v.phaserFeedback; }, "Phaser Feedback",
      "extraFxPhaserFeedback" },
    { "bypass", [] (Advanced& v) -> juce::Component& { return v.bypassButton; }, "fxBypassParam", "extraFxBypass" },
};

// These id pairs also appear in the advanced rows, since both views drive the same parameters; a
// changed id has to be updated in both tables.
const std::vector<ControlRow<Simple>> simpleRows {
    { "doubler LEVEL", [] (Simple& v) -> juce::Component& { return v.doublerLevel; }, "paramDoubleLevel",
      "extraFxDoubleLevel" },
    { "phone LEVEL", [] (Simple& v) -> juce::Component& { return v.phoneLevel; }, "paramPhoneLevel",
      "extraFxPhoneLevel" },
    { "chorus LEVEL", [] (Simple& v) -> juce::Component& { return v.chorusLevel; }, "paramChorusLevel",
      "extraFxChorusLevel" },
    { "amplifier LEVEL", [] (Simple& v) -> juce::Component& { return v.ampLevel; }, "paramAmplevel",
      "extraFxAmpLevel" },
    { "harmony LEVEL", [] (Simple& v) -> juce::Component& { return v.harmonyLevel; }, "paramPitchLevel",
      "extraFxPitchLevel" },
    { "phaser LEVEL", [] (Simple& v) -> juce::Component& { return v.phaserLevel; }, "paramPhaserLevel",
      "extraFxPhaserLevel" },
    { "key", [] (Simple& v) -> juce::Component& { return v.keyBox; }, "paramKey", "extraFxPitchKey" },
    { "Scale", [] (Simple& v) -> juce::Component& { return v.scale; }, "paramScale", "extraFxPitchScale" },
    { "bypass", [] (Simple& v) -> juce::Component& { return v.bypassButton; }, "fxBypassParam", "extraFxBypass" },
};

// The raw values of both FX sets.
std::map<juce::String, float> bothSets (ZELBasePluginAudioProcessor& processor)
{
    // The map is a snapshot keyed by parameter id: load() copies each value out, so later moves do
    // not alter it. Every id of both sets must exist in the processor's state, because
    // getRawParameterValue returns null for an unknown id and the result is dereferenced at once.
    std::map<juce::String, float> values;
    for (const auto* ids : { &mainFxIds, &extraFxIds })
        for (const auto parameter : allFxParameters)
            values[(*ids)[parameter]] = processor.apvts.getRawParameterValue ((*ids)[parameter])->load();
    return values;
}

// Moves a control as a user would: a slider to a value far from its own, a box to another
// item, a toggle over.
void move (juce::Component& control)
{
    // The control's real type is found by casting. A box at index 1 goes to index 2 and a box at
    // any other index, or with nothing selected, goes to 1, so a box that starts at 1 needs at
    // least three items. An unsupported type records a failure and returns only from here; the
    // caller then stops because no parameter has changed.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        const auto range = slider->getRange();
        // Going to the end farther away moves the slider by at least half its range, so the change
        // cannot be lost to rounding or to the slider's step. On a range of 0 to 100, a value of
        // 70 goes to 0, while 50 is not above the middle and goes to 100.
        const auto target =
            slider->getValue() > range.getStart() + 0.5 * range.getLength() ? range.getStart() : range.getEnd();
        // The synchronous notification runs the listeners before setValue returns, so the
        // parameter is already up to date when the caller takes its second snapshot.
        slider->setValue (target, juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        box->setSelectedItemIndex (box->getSelectedItemIndex() == 1 ? 2 : 1, juce::sendNotificationSync);
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
    else
        FAIL() << "not a control";
}

// Runs all rows on the main set, then all on the extra set. The ASSERT leaves the whole function,
// so a row that changes no parameter, or several, ends the run, while a row that changes a single
// wrong one is recorded and the next row follows.
template <typename View>
void expectEachControlMovesItsOwnParameter (const std::vector<ControlRow<View>>& rows)
{
    for (const auto isExtra : { false, true })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (row.name) + (isExtra ? " (extra set)" : " (main set)"));
            // A new rig for each row starts from the default values, so no row depends on what an
            // earlier one moved.
            FxViewRig<View> rig (isExtra);
            auto& view = rig.build();
            // Taken after the build, so that anything written while the view is set up does not
            // count as a change made by the control.
            const auto before = bothSets (rig.harness.processor);
            move (row.control (view));
            const auto after = bothSets (rig.harness.processor);

            // Exact float comparison is fine here, since an untouched parameter still holds the
            // very same stored value.
            std::vector<juce::String> changed;
            for (const auto& [id, value] : before)
                if (after.at (id) != value)
                    changed.push_back (id);
            // This must come before front(), which is undefined on an empty vector.
            ASSERT_EQ (changed.size(), 1u);
            EXPECT_EQ (changed.front(), isExtra ? row.extraId : row.mainId);
        }
}
} // namespace

TEST (FxViewControls, AdvancedControlsMoveTheirOwnParameterOfTheirSet)
{
    expectEachControlMovesItsOwnParameter (advancedRows);
}

TEST (FxViewControls, SimpleControlsMoveTheirOwnParameterOfTheirSet)
{
    expectEachControlMovesItsOwnParameter (simpleRows);
}

// The boxes list the parameter's value texts with ids from 1 and show the stored choice.
TEST (FxViewControls, BoxesListTheChoicesAndFollowTheParameter)
{
    FxViewRig<Advanced> rig;
    // The key index counts semitones up from C at 0, so 9 reads as A here and 4 reads as E further
    // down. Both values are set before the build, so the boxes have to pick up a stored choice
    // rather than follow a later change.
    rig.harness.setParameter (rig.ids().key, 9.0f);
    rig.harness.setParameter (rig.ids().ampModel, 2.0f);
    auto& view = rig.build();
    EXPECT_EQ (view.keyBox.getNumItems(), 12);
    EXPECT_EQ (view.keyBox.getItemText (0), "C");
    // A ComboBox uses id 0 for no selection, so item ids are one above the choice index.
    EXPECT_EQ (view.keyBox.getItemId (0), 1);
    EXPECT_EQ (view.keyBox.getText(), "A");
    EXPECT_EQ (view.ampModelBox.getNumItems(), 3);
    EXPECT_EQ (view.ampModelBox.getText(), "Amplifier 3");
    // With an item selected the placeholder text is not on display, so it is read through its own
    // getter.
    EXPECT_EQ (view.keyBox.getTextWhenNothingSelected(), "Key");
    EXPECT_EQ (view.ampModelBox.getTextWhenNothingSelected(), "Amp Model");

    FxViewRig<Simple> simple;
    simple.harness.setParameter (simple.ids().key, 4.0f);
    EXPECT_EQ (simple.build().keyBox.getText(), "E");
    // build() keeps the view in the rig, so this reads the same view as the line before.
    EXPECT_EQ (simple.view->keyBox.getNumItems(), 12);
}

// The interval knobs step through the six intervals; the attachment gives them the choice's range.
TEST (FxViewControls, IntervalKnobsStepThroughTheSixIntervals)
{
    FxViewRig<Advanced> rig;
    auto& view = rig.build();
    for (auto* knob : { &view.voice1Interval, &view.voice2Interval })
    {
        // Six choices have the indices 0 to 5, one step apart.
        EXPECT_EQ (knob->getRange(), juce::Range<double> (0.0, 5.0));
        EXPECT_EQ (knob->getInterval(), 1.0);
    }
    // 4.4 lies between two steps and must snap to 4, a whole choice index, before it reaches the
    // parameter.
    view.voice1Interval.setValue (4.4, juce::sendNotificationSync);
    EXPECT_EQ (rig.harness.getParameter (rig.ids().voice1Interval), 4.0f);
}
