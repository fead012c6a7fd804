/*
 * Checks the tuner's parameters as the host sees them and that the tuner stage follows its bypass.
 * The main test assembles a table of expected parameters in host order and compares the whole
 * group with it, then the smaller tests cover the skewed midpoint of the two speed controls, the
 * settings that must not be exposed, and the immediate effect of a bypass change.
 */
#include "core/ids/TunerIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/support/ParameterRows.h"

#include <gtest/gtest.h>

namespace
{
// Selects the expected parameter class and, with it, which members of Case are looked at.
enum class Kind
{
    toggle,
    number,
    choice
};

struct Case
{
    // Null id and name mark one of the twelve note switches, whose id and name are worked out from
    // its position.
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew; // numbers only
    float defaultValue;               // plain value; choice index
    const char* label;
    juce::StringArray choices;
};
} // namespace

TEST (TunerParameters, GroupAsTheHostSeesIt)
{
    const juce::StringArray keys { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The table is put together in three parts because the note switches sit in the middle: 5
    // rows, then 12 notes, then 10 more, 27 in all. The position of a row is the position expected
    // in the group.
    std::vector<Case> cases = {
        { "tunerBypass", "Tuner Bypass", Kind::toggle, 0, 1, 1, 1, 1, "", {} },
        { "tunerTranspose", "Tuner Transpose", Kind::number, -12, 12, 1, 1, 0, "st", {} },
        { "tunerTransposeInKey", "Tuner Transpose In Key", Kind::toggle, 0, 1, 1, 1, 0, "", {} },
        { "tunerKey", "Tuner Key", Kind::choice, 0, 0, 0, 0, 0, "", keys },
        { "tunerScale", "Tuner Scale", Kind::choice, 0, 0, 0, 0, 0, "",
          { "Chromatic", "Major", "Minor", "Harmonic Minor", "Melodic Minor", "Dorian", "Phrygian", "Lydian",
            "Mixolydian", "Locrian", "Major Pentatonic", "Minor Pentatonic", "Blues", "Whole Tone" } },
    };
    // One switch per note, all on by default; they take indices 5 to 16.
    for (int i = 0; i < 12; ++i)
        cases.push_back ({ nullptr, nullptr, Kind::toggle, 0, 1, 1, 1, 1, "", {} });
    const std::vector<Case> rest = {
        { "tunerRetuneSpeed", "Tuner Retune Speed", Kind::number, 0.1f, 500, 0.0001f, 0.25f, 15, "ms", {} },
        { "tunerTransitionTime", "Tuner Transition Time", Kind::number, 0.1f, 500, 0.0001f, 0.25f, 100, "ms", {} },
        { "tunerLink", "Tune Speed Link", Kind::toggle, 0, 1, 1, 1, 0, "", {} },
        { "tunerCorrectionAmount", "Tuner Correction", Kind::number, 0, 100, 0.1f, 1, 100, "%", {} },
        { "tunerFormantShift", "Tuner Formant Shift", Kind::number, -12, 12, 1, 1, 0, "st", {} },
        { "tunerTolerance", "Tuner Tolerance", Kind::number, 0, 1, 0.01f, 1, 0.28f, "st", {} },
        { "tunerReferenceHz", "Tuner Reference Pitch", Kind::number, 415, 466, 0.1f, 1, 440, "Hz", {} },
        { "tunerQuality", "Tuner Quality", Kind::choice, 0, 0, 0, 0, 1, "", { "Live (Low Latency)", "High Quality" } },
        { "tunerCents", "Tuner Cents", Kind::number, -100, 100, 0.1f, 1, 0, "cents", {} },
        { "tunerVoiceRange", "Tuner Voice Range", Kind::choice, 0, 0, 0, 0, 0, "",
          { "Generic", "Soprano", "Mezzo-Soprano", "Alto", "Tenor", "Baritone", "Bass" } },
    };
    cases.insert (cases.end(), rest.begin(), rest.end());

    ZELBasePluginAudioProcessor processor;
    const auto* group = ParameterRows::findGroup (processor, "tuner");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getName(), "Tuner");
    EXPECT_EQ (group->getSeparator(), "|");
    const auto parameters = group->getParameters (false);
    // Asserted before the loop, which indexes the group by table row and would otherwise run past
    // a shorter one.
    ASSERT_EQ ((size_t) parameters.size(), cases.size());

    for (size_t index = 0; index < cases.size(); ++index)
    {
        auto c = cases[index];
        // Turns a table index into a note: 5 gives 0 for C and 16 gives 11 for B. For other rows
        // it can be negative or above 11, but it is used only when the id or name is null.
        const auto noteIndex = (int) index - 5;
        const auto id = c.id != nullptr ? juce::String (c.id) : getTunerNoteID (noteIndex);
        // Row 6, for example, has note index 1 and becomes "Tuner Allow C#".
        const auto name = c.name != nullptr ? juce::String (c.name) : "Tuner Allow " + keys[noteIndex];
        SCOPED_TRACE (id.toStdString());

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), id) << "host order";
        EXPECT_EQ (parameter->getName (100), name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getLabel(), juce::String (c.label));
        // Converted back from the normalised form, so choices are compared as an index and numbers
        // in their own unit.
        const auto defaultPlain = parameter->convertFrom0to1 (parameter->getDefaultValue());
        EXPECT_NEAR (defaultPlain, c.defaultValue, 1.0e-4f);
        // The value the processor reads must equal the default before anything has been set. Both
        // sides come from the same parameter, so they are compared exactly.
        EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), defaultPlain) << "a fresh instance";

        // Toggles need only the right class here. Choices are compared with their full text list,
        // since a stored index changes meaning when entries move. Numbers have all four range
        // values checked.
        switch (c.kind)
        {
            case Kind::toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
                break;
            case Kind::choice:
                ASSERT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameter), nullptr);
                EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parameter)->choices, c.choices);
                break;
            case Kind::number:
            {
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                const auto& range = parameter->getNormalisableRange();
                EXPECT_EQ (range.start, c.start);
                EXPECT_EQ (range.end, c.end);
                EXPECT_FLOAT_EQ (range.interval, c.interval);
                EXPECT_FLOAT_EQ (range.skew, c.skew);
                break;
            }
        }
    }
}

// With a skew of 0.25 the middle of the control maps to 0.5 to the power 1 / 0.25, that is 0.5^4 =
// 0.0625 of the span. The span is 500 - 0.1 = 499.9, which gives 0.1 + 31.24. Low values therefore
// get much more of the knob's travel than a linear range would give them.
TEST (TunerParameters, SpeedKnobsShareTheirSkewedMidpoint)
{
    ZELBasePluginAudioProcessor processor;
    for (const auto* id : { &ParameterIds::tunerRetuneSpeed, &ParameterIds::tunerTransitionTime })
    {
        SCOPED_TRACE (id->toStdString());
        const auto* parameter = processor.apvts.getParameter (*id);
        EXPECT_NEAR (parameter->convertFrom0to1 (0.5f), 0.1f + 499.9f * 0.0625f, 1.0e-3f); // about 31.3 ms
    }
}

// These ids exist as constants, but the processor must not register parameters for them. Looking
// up the id is not enough, since the same setting could be registered under another id, so the
// display names are searched as well.
TEST (TunerParameters, NoParametersForTheFixedSettings)
{
    ZELBasePluginAudioProcessor processor;
    for (const auto* id :
         { &ParameterIds::tunerFormantPreserve, &ParameterIds::tunerHoldTime, &ParameterIds::tunerVibrato })
        EXPECT_EQ (processor.apvts.getParameter (*id), nullptr) << id->toStdString();
    for (auto* parameter : processor.getParameters())
        for (const auto* name : { "Tuner Preserve Formants", "Tuner Hold Time", "Tuner Vibrato" })
            EXPECT_NE (parameter->getName (100), name);
}

// The stage hears the ids it reacts to: bypass at once, the rest as requests.
TEST (TunerParameters, TheStageHearsBypassChanges)
{
    ZELBasePluginAudioProcessor processor;
    // Bypass is on by default, and the stage must already have it before any parameter change is
    // sent.
    EXPECT_TRUE (processor.tuner.bypassed.load()) << "copied from the default at construction";
    auto* bypass = processor.apvts.getParameter (ParameterIds::tunerBypass);
    // Switched off first, because setting it to on would match the starting value and prove
    // nothing. Each check follows directly after the change, with no prepare, audio block or
    // serviceAsyncRequests call in between.
    bypass->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (processor.tuner.bypassed.load());
    bypass->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (processor.tuner.bypassed.load());
}
