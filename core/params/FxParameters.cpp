/*
 * Builds the effects section's parameter group and pushes its current values into an FXProcessor.
 * A push first rebuilds the section's parameter list, then alternates between installing pointers
 * and handing over values: the model choice and its values, the amplifier's choice and its values,
 * then the tuning sources and the harmony and phaser values. Three tables fix which values belong
 * to each step. A parameter added to the group also needs a place in one of these tables, or its
 * value will not be pushed.
 */
#include "core/params/FxParameters.h"

#include "core/params/ParameterGroups.h"
#include "core/ids/TunerIds.h"
#include "dsp/fx/FXProcessor.h"
#include "dsp/fx/FxBinding.h"

namespace
{
using ParameterFactory::makeBool;
using ParameterFactory::makeFloat;
using Range = juce::NormalisableRange<float>;

// Moves in whole steps from 0 to 100 with no skew. The label carries its own leading space, which
// separates it from the number when the two are joined.
std::unique_ptr<juce::AudioParameterFloat> makePercent (const juce::String& id, const juce::String& name,
                                                        float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                        Range { 0.0f, 100.0f, 1.0f, 1.0f }, defaultValue,
                                                        juce::AudioParameterFloatAttributes().withLabel (" %"));
}

// The framework's minimum / maximum / default form: interval 0.01, no skew, no label.
// Interval 0.0001, skewed so that centre sits at the middle of the knob.
std::unique_ptr<juce::AudioParameterFloat> makeRate (const juce::String& id, const juce::String& name, float maximum,
                                                     float centre)
{
    // The centre also serves as the default, so a rate control starts at its middle. For a maximum
    // of 2 and a centre of 0.5 the skew is 0.5: a quarter of the range, raised to that power,
    // gives position 0.5. The centre must lie above 0 and below the maximum.
    Range range { 0.0f, maximum, 0.0001f };
    range.setSkewForCentre (centre);
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, centre);
}

// Both voices share these texts, and a choice parameter's value is the index. The defaults 2 and 3
// are "-3rd" and "3rd", so inserting a text in front would shift the defaults and the meaning of
// saved values.
const juce::StringArray intervalNames { "-6rds", "-5ths", "-3rd", "3rd", "5ths", "6ths" };

using P = FxParameter;

// The values the push hands over, in its order, between the installs of the model choice,
// the amplifier's choice and the tuning sources.
// The two model choices only publish their values: the section reads their pointers.
constexpr FxParameter valuesAfterModelChoice[] = {
    P::model,      P::bypass,     P::doubleLevel, P::doublerWidth,    P::doublerVoices, P::phoneLevel, P::phoneDirt,
    P::phoneResonance, P::phoneCenterFreq, P::chorusLevel, P::chorusRate, P::chorusDepth, P::chorusDelay,
};

// Applied only once the amplifier's own choice pointer is installed, which is why these six stand
// apart from the table above.
constexpr FxParameter valuesAfterAmpChoice[] = { P::ampModel, P::ampLevel, P::ampDrive, P::ampLows, P::ampMids, P::ampHighs };

// With 13 and 6 entries before it, these 14 complete the 33 parameters that the group builds, each
// listed exactly once.
constexpr FxParameter valuesAfterTuningSources[] = {
    P::harmonyLevel, P::dryVoiceLevel, P::voice1Interval, P::voice2Interval, P::key,       P::scale,      P::cents,
    P::stereoSpread, P::voice1Bypass,  P::voice2Bypass,   P::phaserLevel,    P::phaserRate, P::phaserDepth, P::phaserFeedback,
};
} // namespace

namespace FxParameters
{
// The order of the arguments is the order in the layout. It differs in places from the push order:
// here the doubler's variation comes before its width, and there after it.
void addGroup (ParameterLayout& layout, const FxIds& ids, const juce::String& groupId, const juce::String& groupName)
{
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> (
        groupId, groupName, "|",
        makeChoiceParameter (ids.model, "FX Model", { "Doubler", "Phone", "Chorus", "Amplifier", "Harmony", "Phaser" },
                             0),
        makeBool (ids.bypass, "FX Bypass"), makePercent (ids.doubleLevel, "Double Level", 0.0f),
        makePercent (ids.doublerVoices, "Doubler Variation", 0.0f),
        makePercent (ids.doublerWidth, "Doubler Stereo Width", 0.0f), makePercent (ids.phoneLevel, "Phone Level", 0.0f),
        makeFloat (ids.phoneDirt, "Phone Dirt", 0.0f, 100.0f, 0.0f),
        makeFloat (ids.phoneResonance, "Phone Resonance", 0.0f, 12.0f, 0.0f),
        makeFloat (ids.phoneCenterFreq, "Phone Center Frequency", 1000.0f, 3000.0f, 2000.0f),
        makePercent (ids.chorusLevel, "Chorus Level", 0.0f), makeRate (ids.chorusRate, "Chorus Rate", 1.5f, 0.3f),
        makeFloat (ids.chorusDepth, "Chorus Depth", 0.0f, 100.0f, 50.0f),
        makeFloat (ids.chorusDelay, "Chorus Delay", 0.0f, 100.0f, 0.0f),
        makeChoiceParameter (ids.ampModel, "Amp Model", { "Amplifier 1", "Amplifier 2", "Amplifier 3" }, 0),
        makeFloat (ids.ampLevel, "Amp Level", 0.0f, 100.0f, 0.0f),
        makeFloat (ids.ampDrive, "Amp Drive", 1.0f, 5.0f, 1.0f),
        makeFloat (ids.ampLows, "Amp Lows", -12.0f, 12.0f, -4.0f),
        makeFloat (ids.ampMids, "Amp Mids", -12.0f, 12.0f, -2.0f),
        makeFloat (ids.ampHighs, "Amp Highs", -12.0f, 12.0f, 3.0f),
        makePercent (ids.harmonyLevel, "Harmony Level", 0.0f),
        makePercent (ids.dryVoiceLevel, "Dry Voice Level", 100.0f),
        makeChoiceParameter (ids.key, "Key", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 0),
        makeChoiceParameter (ids.scale, "Scale", { "Major Scale", "Minor Scale", "Harmonic Minor Scale" }, 0),
        makeBool (ids.voice1Bypass, "Voice 1 Bypass"),
        makeChoiceParameter (ids.voice1Interval, "Voice 1 Interval", intervalNames, 2),
        makeBool (ids.voice2Bypass, "Voice 2 Bypass"),
        makeChoiceParameter (ids.voice2Interval, "Voice 2 Interval", intervalNames, 3),
        makeFloat (ids.cents, "Cents", -100.0f, 100.0f, 0.0f),
        makeFloat (ids.stereoSpread, "Harmony Stereo Spread", 0.0f, 100.0f, 50.0f),
        makePercent (ids.phaserLevel, "Phaser Level", 0.0f), makeRate (ids.phaserRate, "Phaser Rate", 2.0f, 0.5f),
        makeFloat (ids.phaserFeedback, "Phaser Feedback", 0.0f, 0.5f, 0.0f),
        makeFloat (ids.phaserDepth, "Phaser Depth", 0.0f, 100.0f, 50.0f)));
}

void push (juce::AudioProcessorValueTreeState& apvts, const FxIds& ids, Slot slot, FXProcessor& fx,
           juce::Array<juce::RangedAudioParameter*>& sectionList)
{
    // Each push starts the list afresh, so entries added by other code are lost. clearQuick keeps
    // the allocated storage for the refill.
    sectionList.clearQuick();
    for (const auto parameter : allFxParameters)
        if (auto* object = apvts.getParameter (ids[parameter]))
            sectionList.addIfNotAlreadyThere (object);

    // The slot decides which ids the binding gets, and any slot other than extra means the main
    // set. The values themselves are read through the ids argument.
    const FxBinding binding (fx, slot == Slot::extra ? extraFxIds : mainFxIds);
    const auto handOver = [&] (const auto& parameters)
    {
        // A parameter the state lacks is skipped, so no value is applied for it and no zero takes
        // its place. Each value that exists is read from its atomic at the moment it is handed
        // over.
        for (const auto parameter : parameters)
            if (const auto* value = apvts.getRawParameterValue (ids[parameter]))
                binding.apply (parameter, value->load());
    };

    fx.modelChoice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ids.model));
    handOver (valuesAfterModelChoice);
    // The amplifier has a choice pointer of its own, separate from the section's. It is null when
    // the id is missing or does not name a choice parameter.
    fx.amplifier.modelChoice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ids.ampModel));
    handOver (valuesAfterAmpChoice);
    // Null where the layout has no tuner (a module): the voices keep 440 Hz and 0.28.
    fx.harmonizer.setTuningSources (apvts.getRawParameterValue (ParameterIds::tunerReferenceHz),
                                    apvts.getRawParameterValue (ParameterIds::tunerTolerance));
    // Runs after the tuning sources are set, so the harmony values, among them key, scale and
    // cents, are applied with those sources in place.
    handOver (valuesAfterTuningSources);
}

// Stores addresses by enum value, whatever the order of the push tables. The caller may use them
// only while the strings behind ids exist.
std::array<const juce::String*, numParameters> listenerIds (const FxIds& ids)
{
    std::array<const juce::String*, numParameters> list {};
    for (const auto parameter : allFxParameters)
        list[(size_t) parameter] = &ids[parameter];
    return list;
}
} // namespace FxParameters

//==============================================================================
void addFxParameters (ParameterLayout& layout) { FxParameters::addGroup (layout, mainFxIds, "fxParams", "FX"); }

void addExtraFxParameters (ParameterLayout& layout)
{
    // The group id differs from the main "fxParams", which keeps the two groups distinct within
    // one layout.
    FxParameters::addGroup (layout, extraFxIds, "extraFxParams", "Extra FX");
}
