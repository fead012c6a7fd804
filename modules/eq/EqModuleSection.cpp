/*
 * Ties one EQ to the module's parameters and runs it in place. push loads the whole state;
 * parameterChanged then passes on single changes, by a direct route until attachToState has
 * supplied the state and processor, and with macro support after that.
 */
#include "modules/eq/EqModuleSection.h"

#include "core/params/EqParameters.h"
#include "dsp/eq/EqBinding.h"
#include "modules/frame/AudioPluginAudioProcessor.h"

std::vector<juce::String> EqModuleSection::listenerIds() const
{
    const auto& ids = mainEqIds;
    return { ids.style,      ids.bypass,     ids.master,      ids.lowCutFreq,  ids.lowPeakFreq,   ids.lowPeakGain,
             ids.lowMidFreq, ids.lowMidGain, ids.midHighFreq, ids.midHighGain, ids.highShelfFreq, ids.highShelfGain };
}

void EqModuleSection::push (juce::AudioProcessorValueTreeState& state)
{
    EqParameters::push (eq, mainEqIds, state);
}

void EqModuleSection::attachToState (juce::AudioProcessorValueTreeState& state, ControlThreadGuard&)
{
    parameterState = &state;
    // Under another kind of processor the cast gives null, and parameterChanged stays on its
    // direct route.
    processor = dynamic_cast<const AudioPluginAudioProcessor*> (&state.processor);
    // The EQ gets the flag's address, not its value, so it sees each restore begin and end.
    if (processor != nullptr)
        eq.macroWritesSuspended = &processor->restoringState;
}

void EqModuleSection::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Before the state is attached there is nothing the macros could write to.
    if (parameterState == nullptr || processor == nullptr)
    {
        // parameter is set only when find succeeds; an unknown id is ignored.
        EqParameter parameter;
        if (mainEqIds.find (parameterID, parameter))
            EqBinding (eq, mainEqIds).apply (parameter, newValue, nullptr);
        return;
    }
    eq.parameterChanged (parameterID, newValue, *parameterState, processor->uiState.load(), false);
}

void EqModuleSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    eq.prepare (spec);
}

void EqModuleSection::process (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead*)
{
    juce::dsp::AudioBlock<float> block (buffer);
    eq.process (juce::dsp::ProcessContextReplacing<float> (block));
}
