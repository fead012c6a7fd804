/*
 * Feeds the current parameter values into the DSP object of each section, main and extra alike,
 * and fills the section lists on the way. Dynamics pushes report their ids through a callback that
 * ends in addToSectionList, the EQ functions fill their lists before they push, and distortion,
 * time and FX hand the list itself to push. The constructor and prepareToPlay both run these
 * functions, so they have to bear being repeated. In each call the ids, the DSP object and the
 * list must belong to the same set.
 */
#include "core/params/DistortionParameters.h"
#include "core/params/DynamicsParameters.h"
#include "core/params/EqParameters.h"
#include "core/params/FxParameters.h"
#include "core/params/TimeParameters.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

// The update-from-parameters pushes of the twelve section sets (message thread).

void ZELBasePluginAudioProcessor::updateCompressorFromParameters()
{
    // Compressor and de-esser share mainDynamicsList. It keeps the order in which ids first
    // arrived, so repeated pushes neither duplicate nor move an entry.
    DynamicsParameters::pushCompressor (apvts, mainCompressorIds, compressorSlot.dsp,
                                        [this] (const juce::String& id) { addToSectionList (mainDynamicsList, id); });
}

void ZELBasePluginAudioProcessor::updateExtraCompressorFromParameters()
{
    DynamicsParameters::pushCompressor (apvts, extraCompressorIds, extraCompressorSlot.dsp,
                                        [this] (const juce::String& id) { addToSectionList (extraDynamicsList, id); });
}

void ZELBasePluginAudioProcessor::updateDeEsserFromParameters()
{
    DynamicsParameters::pushDeEsser (apvts, mainDeEsserIds, mainDeEsser,
                                     [this] (const juce::String& id) { addToSectionList (mainDynamicsList, id); });
}

void ZELBasePluginAudioProcessor::updateExtraDeEsserFromParameters()
{
    DynamicsParameters::pushDeEsser (apvts, extraDeEsserIds, extraDeEsser,
                                     [this] (const juce::String& id) { addToSectionList (extraDynamicsList, id); });
}

void ZELBasePluginAudioProcessor::updateEqFromParameters()
{
    // listOrder decides the order of the entries in the list, independently of the order in which
    // push reads the values. An id without a matching parameter is skipped by addToSectionList.
    for (const auto* id : EqParameters::listOrder (mainEqIds))
        addToSectionList (mainEqList, *id);
    EqParameters::push (eqSlot.dsp, mainEqIds, apvts);
}

void ZELBasePluginAudioProcessor::updateExtraEqFromParameters()
{
    for (const auto* id : EqParameters::listOrder (extraEqIds))
        addToSectionList (extraEqList, *id);
    EqParameters::push (extraEqSlot.dsp, extraEqIds, apvts);
}

void ZELBasePluginAudioProcessor::updateDistortionFromParameters()
{
    DistortionParameters::push (apvts, mainDistortionIds, distortionSlot.dsp, sectionParameters[mainDistortionList]);
}

void ZELBasePluginAudioProcessor::updateExtraDistortionFromParameters()
{
    DistortionParameters::push (apvts, extraDistortionIds, extraDistortionSlot.dsp,
                                sectionParameters[extraDistortionList]);
}

void ZELBasePluginAudioProcessor::updateTimeFromParameters()
{
    // The Design value has to match the id set: main with mainTimeIds here, extra with
    // extraTimeIds in the function below.
    TimeParameters::push (apvts, mainTimeIds, TimeParameters::Design::main, timeSlot.dsp,
                          sectionParameters[mainTimeList]);
}

void ZELBasePluginAudioProcessor::updateExtraTimeFromParameters()
{
    TimeParameters::push (apvts, extraTimeIds, TimeParameters::Design::extra, extraTimeSlot.dsp,
                          sectionParameters[extraTimeList]);
}

void ZELBasePluginAudioProcessor::updateFxFromParameters()
{
    FxParameters::push (apvts, mainFxIds, FxParameters::Slot::main, fxSlot.dsp, sectionParameters[mainFxList]);
}

void ZELBasePluginAudioProcessor::updateExtraFxFromParameters()
{
    FxParameters::push (apvts, extraFxIds, FxParameters::Slot::extra, extraFxSlot.dsp, sectionParameters[extraFxList]);
}
