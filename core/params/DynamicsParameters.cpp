/*
 * Builds the de-esser and compressor parameter groups and copies their current values into the DSP
 * objects. Each push works in two stages: it first reports every id to the caller's callback, then
 * hands the values one by one to a binding, which applies them. The groups must already be part of
 * the state's layout by then, since values are looked up by id. Main and extra sets run through
 * the same functions and differ in ids, group names and time constant texts.
 */
#include "core/params/DynamicsParameters.h"

#include "core/params/ParameterGroups.h"
#include "dsp/dynamics/DeEsser.h"
#include "dsp/dynamics/DeEsserBinding.h"
#include "dsp/dynamics/CompressorBinding.h"
#include "dsp/dynamics/ZELCompressor.h"

namespace DynamicsParameters
{
namespace
{
using ParameterFactory::makeBool;
using ParameterFactory::makeFloat;

// The 1 is JUCE's version hint, which plays a part in how Audio Unit hosts order parameters. It is
// the same for each parameter built through this helper.
juce::ParameterID parameterId (const juce::String& id)
{
    return { id, 1 };
}

// The skew puts 5000 at the middle of the control's travel, where a linear range from 2500 to 7000
// would have 4750. The lower half therefore spans 2500 and the upper half 2000.
juce::NormalisableRange<float> crossoverRange()
{
    juce::NormalisableRange<float> range (2500.0f, 7000.0f, 1.0f);
    range.setSkewForCentre (5000.0f);
    return range;
}
} // namespace

// The crossover is built directly because makeFloat is given only limits and a default here, with
// no place for a skewed range. Its default of 5000 is the range's centre, so the control starts at
// its middle.
std::unique_ptr<juce::AudioProcessorParameterGroup> makeDeEsserGroup (const DeEsserIds& ids,
                                                                      const juce::String& groupId,
                                                                      const juce::String& groupName)
{
    return std::make_unique<juce::AudioProcessorParameterGroup> (
        groupId, groupName, "|", makeBool (ids.bypass, "DeEsser Bypass", false),
        makeFloat (ids.threshold, "DeEsser Threshold", -60.0f, 0.0f, 0.0f),
        makeFloat (ids.range, "DeEsser Range", -20.0f, 0.0f, -10.0f),
        std::make_unique<juce::AudioParameterFloat> (parameterId (ids.crossover), "DeEsser Crossover", crossoverRange(),
                                                     5000.0f));
}

// The default time constant is index 1, the second text, so timeConstantChoices needs at least two
// entries. For the main set that is "comprSlowTimeConstant".
std::unique_ptr<juce::AudioProcessorParameterGroup> makeCompressorGroup (const CompressorIds& ids,
                                                                         const juce::String& groupId,
                                                                         const juce::String& groupName,
                                                                         const juce::StringArray& timeConstantChoices)
{
    return std::make_unique<juce::AudioProcessorParameterGroup> (
        groupId, groupName, "|",
        std::make_unique<juce::AudioParameterChoice> (parameterId (ids.style), "Compressor Style",
                                                      juce::StringArray { "Clean", "Analogue", "Tube", "Dynamic" }, 0),
        makeBool (ids.bypass, "Comp Bypass", false), makeFloat (ids.threshold, "Comp Threshold", -60.0f, 0.0f, 0.0f),
        std::make_unique<juce::AudioParameterChoice> (parameterId (ids.timeConstants), "Time Constants",
                                                      timeConstantChoices, 1),
        makeFloat (ids.range, "Comp Range", -40.0f, 0.0f, -20.0f), makeBool (ids.autoMakeup, "Comp Auto Gain", true),
        makeFloat (ids.makeup, "Comp Makeup", 0.0f, 24.0f, 0.0f), makeFloat (ids.mix, "Comp Mix", 0.0f, 1.0f, 1.0f),
        makeFloat (ids.tone, "Comp Tone", -2.0f, 2.0f, 0.0f));
}

// The callback must hold a function, since calling an empty std::function throws. It receives each
// id without a check that the state has such a parameter, so the callback has to cope with an
// unknown one.
void pushDeEsser (juce::AudioProcessorValueTreeState& state, const DeEsserIds& ids, DeEsser& deEsser,
                  const ListParameter& listParameter)
{
    for (const auto parameter : allDeEsserParameters)
        listParameter (ids[parameter]);

    const DeEsserBinding binding (deEsser, ids);
    for (const auto parameter : allDeEsserParameters)
        binding.apply (parameter, rawValueOrZero (state, ids[parameter]));
}

void pushCompressor (juce::AudioProcessorValueTreeState& state, const CompressorIds& ids, ZELCompressor& compressor,
                     const ListParameter& listParameter)
{
    for (const auto parameter : allCompressorParameters)
        listParameter (ids[parameter]);

    // Both choice pointers are handed over before any value, so they are in place while the
    // binding runs. Either one is null if its id is missing or names a parameter of another type.
    compressor.setTimeConstantParameter (dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.timeConstants)));
    compressor.setStyleParameter (dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.style)));

    // The style goes last, so its ratio, knee and look-ahead stand after the push.
    using P = CompressorParameter;
    const CompressorBinding binding (compressor, ids);
    // This order is written out by hand, while the listing above walks allCompressorParameters. A
    // parameter added only to the enum's list would be reported to the callback, yet its value
    // would not be applied here.
    for (const auto parameter : { P::bypass, P::threshold, P::mix, P::makeup, P::autoMakeup, P::timeConstants,
                                  P::range, P::tone, P::style })
        binding.apply (parameter, rawValueOrZero (state, ids[parameter]));
}

// Each address is stored at the parameter's enum value, so the list follows enum order and not the
// order of the push. It stays valid only as long as the strings behind ids.
std::array<const juce::String*, numCompressorParameters> compressorListenerIds (const CompressorIds& ids)
{
    std::array<const juce::String*, numCompressorParameters> list {};
    for (const auto parameter : allCompressorParameters)
        list[(size_t) parameter] = &ids[parameter];
    return list;
}
} // namespace DynamicsParameters

//==============================================================================
void addDeEsserParameters (ParameterLayout& layout)
{
    layout.add (DynamicsParameters::makeDeEsserGroup (mainDeEsserIds, "deEsser", "DeEsser"));
}

void addCompressorParameters (ParameterLayout& layout)
{
    // The position of a text is its choice value: 0 fast, 1 slow, 2 automatic. Reordering them
    // would change what a saved index selects.
    layout.add (DynamicsParameters::makeCompressorGroup (
        mainCompressorIds, "compressor", "Compressor",
        { "comprFastTimeConstant", "comprSlowTimeConstant", "comprAutoTimeConstant" }));
}

void addExtraDeEsserParameters (ParameterLayout& layout)
{
    layout.add (DynamicsParameters::makeDeEsserGroup (extraDeEsserIds, "ExtraTabdeEsser", "Extra Tab DeEsser"));
}

void addExtraCompressorParameters (ParameterLayout& layout)
{
    // The texts differ from the main set's, but their positions have the same meaning, so one
    // index selects the same kind of time constant in both.
    layout.add (DynamicsParameters::makeCompressorGroup (
        extraCompressorIds, "extraTabCompressor", "Extra Tab Compressor",
        { "extracomprFastTimeC", "extracomprSlowTimeC", "extracomprAutoTimeC" }));
}

