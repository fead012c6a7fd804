/*
 * Runs one TimeProcessor as a module section, with TimeParameters supplying the ids and the push,
 * and audio processed in place.
 */
#include "modules/time/TimeModuleSection.h"

#include "core/params/TimeParameters.h"

TimeModuleSection::TimeModuleSection()
{
    // Set at construction, so the idle level is in force before the first prepare or process call.
    time.delay.setIdleLevelDb (meterFloorDb);
}

std::vector<juce::String> TimeModuleSection::listenerIds() const
{
    std::vector<juce::String> ids;
    for (const auto* id : TimeParameters::listenerIds (mainTimeIds))
        ids.push_back (*id);
    return ids;
}

void TimeModuleSection::push (juce::AudioProcessorValueTreeState& state)
{
    TimeParameters::push (state, mainTimeIds, TimeParameters::Design::main, time, parameterList);
}

void TimeModuleSection::parameterChanged (const juce::String& parameterID, float newValue)
{
    time.parameterChanged (parameterID, newValue, false);
}

void TimeModuleSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    time.prepare (spec);
}

void TimeModuleSection::process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead)
{
    // Has to come before time.process, or this block would run with the tempo taken at an earlier
    // one.
    time.delay.syncToHostTempo (playHead);
    juce::dsp::AudioBlock<float> block (buffer);
    time.process (juce::dsp::ProcessContextReplacing<float> (block));
}
