/*
 * Runs one FXProcessor as a module section, with FxParameters supplying the ids to listen to and
 * pushing the state's values into it.
 */
#include "modules/fx/FxModuleSection.h"

#include "core/params/FxParameters.h"

std::vector<juce::String> FxModuleSection::listenerIds() const
{
    std::vector<juce::String> ids;
    for (const auto* id : FxParameters::listenerIds (mainFxIds))
        ids.push_back (*id);
    return ids;
}

void FxModuleSection::push (juce::AudioProcessorValueTreeState& state)
{
    FxParameters::push (state, mainFxIds, FxParameters::Slot::main, fx, parameterList);
}

void FxModuleSection::parameterChanged (const juce::String& parameterID, float newValue)
{
    fx.parameterChanged (parameterID, newValue, false);
}

void FxModuleSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    fx.prepare (spec);
}

void FxModuleSection::process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead*)
{
    // The block refers to the buffer's own samples, so the replacing context writes the result
    // straight back without a copy.
    juce::dsp::AudioBlock<float> block (buffer);
    fx.process (juce::dsp::ProcessContextReplacing<float> (block));
}

int FxModuleSection::latencySamples() const
{
    return fx.getModelLatencySamples();
}

// Takes the largest of the amplifier's constant and what both models report now, whichever of them
// runs: 100, 80 and 120 give 120.
int FxModuleSection::maximumLatencySamples() const
{
    return juce::jmax (Amplifier::maximumLatencySamples, fx.amplifier.getLatencySamples(),
                       fx.harmonizer.getLatencySamples());
}
