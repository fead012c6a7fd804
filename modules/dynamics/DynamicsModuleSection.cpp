/*
 * Runs the de-esser and compressor as one in-place chain. push loads both from the parameter state
 * and collects the Reset list, and parameterChanged keeps them current afterwards. prepare must
 * come before maximumLatencySamples, which depends on the stored sample rate.
 */
#include "modules/dynamics/DynamicsModuleSection.h"

#include "core/params/DynamicsParameters.h"
#include "dsp/dynamics/LookAheadTime.h"

std::vector<juce::String> DynamicsModuleSection::listenerIds() const
{
    std::vector<juce::String> ids;
    for (const auto parameter : allDeEsserParameters)
        ids.push_back (mainDeEsserIds[parameter]);
    for (const auto* id : DynamicsParameters::compressorListenerIds (mainCompressorIds))
        ids.push_back (*id);
    return ids;
}

void DynamicsModuleSection::push (juce::AudioProcessorValueTreeState& state)
{
    // push runs at construction and again on every prepareToPlay, so a parameter already listed is
    // skipped; otherwise Reset's list would grow with duplicates.
    const auto list = [this, &state] (const juce::String& id)
    {
        if (auto* parameter = state.getParameter (id))
            sectionParameters.addIfNotAlreadyThere (parameter);
    };
    DynamicsParameters::pushDeEsser (state, mainDeEsserIds, deEsser, list);
    DynamicsParameters::pushCompressor (state, mainCompressorIds, compressor, list);
}

void DynamicsModuleSection::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Both units are offered each change; nothing here sorts the ids between them.
    deEsser.parameterChanged (parameterID, newValue, false);
    compressor.parameterChanged (parameterID, newValue, false);
}

void DynamicsModuleSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    preparedRate = spec.sampleRate;
    compressor.prepare (spec);
    deEsser.prepare (spec);
}

void DynamicsModuleSection::process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead*)
{
    deEsser.process (buffer, buffer);
    // The block refers to the buffer's own samples, so the compressor works on the de-esser's
    // output.
    juce::dsp::AudioBlock<float> block (buffer);
    compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
}

int DynamicsModuleSection::latencySamples() const
{
    return compressor.getLookAheadLatencySamples();
}

int DynamicsModuleSection::maximumLatencySamples() const
{
    // With the 5 ms look-ahead, 48 kHz gives 240 samples.
    return LookAheadTime::samplesFor (LookAheadTime::seconds, preparedRate);
}
