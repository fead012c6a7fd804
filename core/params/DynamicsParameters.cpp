#include "core/params/DynamicsParameters.h"

#include "core/params/ParameterGroups.h"
#include "dsp/dynamics/DeEsser.h"
#include "dsp/dynamics/ZELCompressor.h"

namespace DynamicsParameters
{
namespace
{
using ParameterFactory::makeBool;
using ParameterFactory::makeFloat;

juce::ParameterID parameterId (const juce::String& id)
{
    return { id, 1 };
}

juce::NormalisableRange<float> crossoverRange()
{
    juce::NormalisableRange<float> range (2500.0f, 7000.0f, 1.0f);
    range.setSkewForCentre (5000.0f);
    return range;
}
} // namespace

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

void pushDeEsser (juce::AudioProcessorValueTreeState& state, const DeEsserIds& ids, DeEsser& deEsser,
                  const ListParameter& listParameter)
{
    for (const auto* id : { &ids.bypass, &ids.threshold, &ids.crossover, &ids.range })
        listParameter (*id);

    deEsser.setBypass (rawValueOrZero (state, ids.bypass) != 0.0f);
    deEsser.setThreshold (rawValueOrZero (state, ids.threshold));
    deEsser.setCrossoverFrequency (rawValueOrZero (state, ids.crossover));
    deEsser.setRange (rawValueOrZero (state, ids.range));
}

void pushCompressor (juce::AudioProcessorValueTreeState& state, const CompressorIds& ids, ZELCompressor& compressor,
                     const ListParameter& listParameter)
{
    for (const auto* id : { &ids.bypass, &ids.style, &ids.threshold, &ids.makeup, &ids.timeConstants, &ids.mix,
                            &ids.range, &ids.tone, &ids.autoMakeup })
        listParameter (*id);

    compressor.setTimeConstantParameter (dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.timeConstants)));
    compressor.setStyleParameter (dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (ids.style)));

    compressor.setBypass (rawValueOrZero (state, ids.bypass) != 0.0f);
    compressor.setThreshold (rawValueOrZero (state, ids.threshold));
    compressor.setMix (rawValueOrZero (state, ids.mix));
    compressor.setManualMakeup (rawValueOrZero (state, ids.makeup));
    compressor.autoMakeup.store (rawValueOrZero (state, ids.autoMakeup) != 0.0f);
    compressor.setTimeConstantMode ((int) rawValueOrZero (state, ids.timeConstants));
    compressor.setRange (ZELCompressor::rangeFloorFromParameter (rawValueOrZero (state, ids.range)));
    compressor.setTone (rawValueOrZero (state, ids.tone));
    // Last, so the style's ratio, knee and look-ahead stand after the push.
    compressor.setStyle ((int) rawValueOrZero (state, ids.style));
}

std::array<const juce::String*, 9> compressorListenerIds (const CompressorIds& ids)
{
    return { &ids.bypass, &ids.threshold, &ids.mix,   &ids.makeup, &ids.autoMakeup,
             &ids.timeConstants, &ids.range, &ids.tone, &ids.style };
}
} // namespace DynamicsParameters

//==============================================================================
void addDeEsserParameters (ParameterLayout& layout)
{
    layout.add (DynamicsParameters::makeDeEsserGroup (mainDeEsserIds, "deEsser", "DeEsser"));
}

void addCompressorParameters (ParameterLayout& layout)
{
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
    layout.add (DynamicsParameters::makeCompressorGroup (
        extraCompressorIds, "extraTabCompressor", "Extra Tab Compressor",
        { "extracomprFastTimeC", "extracomprSlowTimeC", "extracomprAutoTimeC" }));
}

