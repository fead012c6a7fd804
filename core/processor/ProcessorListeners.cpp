/*
 * Subscribes the processor, through listenTo, to the parameters of the tuner and of each section.
 * The tuner's ids are named one by one, while a section's ids come from a list function in its
 * parameter header. Main and extra sections call the same function with different id sets, so an
 * id added to such a list is registered for both.
 */
#include "core/ids/TunerIds.h"
#include "core/params/DistortionParameters.h"
#include "core/params/DynamicsParameters.h"
#include "core/params/EqParameters.h"
#include "core/params/FxParameters.h"
#include "core/params/TimeParameters.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "pitch/tables/PitchTables.h"

// The listener registrations of the tuner and the ten section sets (message thread).

void ZELBasePluginAudioProcessor::addTunerListeners()
{
    using namespace ParameterIds;
    listenTo (tunerBypass);
    listenTo (tunerQuality);
    // Each pitch class has a parameter of its own, so getTunerNoteID has to accept 0 up to numKeys
    // - 1.
    for (int pitchClass = 0; pitchClass < ZELaudio::numKeys; ++pitchClass)
        listenTo (getTunerNoteID (pitchClass));
    listenTo (tunerScale);
    listenTo (tunerKey);
    listenTo (tunerRetuneSpeed);
    listenTo (tunerTransitionTime);
    listenTo (tunerLink);
}

void ZELBasePluginAudioProcessor::addCompressorListeners()
{
    // The list holds pointers to the ids, hence the dereference; the same holds for the section
    // loops below.
    for (const auto* id : DynamicsParameters::compressorListenerIds (mainCompressorIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addExtraCompressorListeners()
{
    for (const auto* id : DynamicsParameters::compressorListenerIds (extraCompressorIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addEqListeners()
{
    // The EQ registers the ids that listOrder returns, so a parameter left out of that list gets
    // no listener here.
    for (const auto* id : EqParameters::listOrder (mainEqIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addExtraEqListeners()
{
    for (const auto* id : EqParameters::listOrder (extraEqIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addDistortionListeners()
{
    for (const auto* id : DistortionParameters::listenerIds (mainDistortionIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addExtraDistortionListeners()
{
    for (const auto* id : DistortionParameters::listenerIds (extraDistortionIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addTimeListeners()
{
    for (const auto* id : TimeParameters::listenerIds (mainTimeIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addExtraTimeListeners()
{
    for (const auto* id : TimeParameters::listenerIds (extraTimeIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addFxListeners()
{
    for (const auto* id : FxParameters::listenerIds (mainFxIds))
        listenTo (*id);
}

void ZELBasePluginAudioProcessor::addExtraFxListeners()
{
    for (const auto* id : FxParameters::listenerIds (extraFxIds))
        listenTo (*id);
}
