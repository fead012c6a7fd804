/*
 * Builds the tuner's parameter group and appends it to the layout. The choices for key, scale and
 * voice range are read from the pitch tables, so a stored choice is a row index into its table.
 * Reordering a table therefore changes what a saved index means.
 */
#include "core/ids/TunerIds.h"
#include "core/params/ParameterGroups.h"
#include "pitch/tables/PitchTables.h"

namespace
{
using ParameterFactory::makeBool;

// The order is interval, then skew. Both are plain floats, so swapping them would still compile.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name, float start,
                                                      float end, float interval, float skew, float defaultValue,
                                                      const juce::String& label)
{
    return ParameterFactory::makeFloat (id, name, { start, end, interval, skew }, defaultValue, label);
}

// Works for any iterable table whose rows have a name, and keeps the row order so that index and
// row agree.
template <typename Table>
juce::StringArray namesOf (const Table& table)
{
    juce::StringArray names;
    for (const auto& row : table)
        names.add (row.name);
    return names;
}
} // namespace

void addTunerParameters (ParameterLayout& layout)
{
    using namespace ParameterIds;
    // The group is filled step by step because the note switches come from a loop. The order of
    // the addChild calls is the parameter order.
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("tuner", "Tuner", "|");

    juce::StringArray keys;
    for (const auto* key : ZELaudio::keyNames)
        keys.add (key);

    // The tuner starts bypassed.
    group->addChild (makeBool (tunerBypass, "Tuner Bypass", true));
    group->addChild (makeFloat (tunerTranspose, "Tuner Transpose", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, "st"));
    group->addChild (makeBool (tunerTransposeInKey, "Tuner Transpose In Key", false));
    group->addChild (makeChoiceParameter (tunerKey, "Tuner Key", keys, 0));
    group->addChild (makeChoiceParameter (tunerScale, "Tuner Scale", namesOf (ZELaudio::scaleDefinitions), 0));
    // Adds one switch per pitch class, all on at first. numKeys must not exceed the number of
    // entries in keyNames.
    for (int pitchClass = 0; pitchClass < ZELaudio::numKeys; ++pitchClass)
        group->addChild (makeBool (getTunerNoteID (pitchClass),
                                   juce::String ("Tuner Allow ") + ZELaudio::keyNames[(size_t) pitchClass], true));
    // A skew of 0.25 gives short times most of the knob: its middle is 0.1 + 499.9 * 0.5^4, about
    // 31 ms, and the default 15 ms sits near 0.42.
    group->addChild (
        makeFloat (tunerRetuneSpeed, "Tuner Retune Speed", 0.1f, 500.0f, 0.0001f, 0.25f, 15.0f, "ms"));
    group->addChild (
        makeFloat (tunerTransitionTime, "Tuner Transition Time", 0.1f, 500.0f, 0.0001f, 0.25f, 100.0f, "ms"));
    group->addChild (makeBool (tunerLink, "Tune Speed Link", false));
    group->addChild (makeFloat (tunerCorrectionAmount, "Tuner Correction", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, "%"));
    group->addChild (makeFloat (tunerFormantShift, "Tuner Formant Shift", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, "st"));
    group->addChild (makeFloat (tunerTolerance, "Tuner Tolerance", 0.0f, 1.0f, 0.01f, 1.0f, 0.28f, "st"));
    // The limits lie about a semitone below and above 440 Hz.
    group->addChild (makeFloat (tunerReferenceHz, "Tuner Reference Pitch", 415.0f, 466.0f, 0.1f, 1.0f, 440.0f, "Hz"));
    // Default index 1 selects "High Quality".
    group->addChild (
        makeChoiceParameter (tunerQuality, "Tuner Quality", { "Live (Low Latency)", "High Quality" }, 1));
    group->addChild (makeFloat (tunerCents, "Tuner Cents", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, "cents"));
    group->addChild (
        makeChoiceParameter (tunerVoiceRange, "Tuner Voice Range", namesOf (ZELaudio::voiceRanges), 0));

    // The layout takes ownership, so group is null from here on and children must be added before
    // this line.
    layout.add (std::move (group));
}
