/*
 * Runs the audio chain on the host's buffer in place. Each piece first takes over parameters,
 * transport, section order and latency, then is either served by the bypass or passes input gain,
 * tuner, de-esser, the ordered sections, second de-esser, output gain and dry/wet mix. Normal and
 * host-bypassed calls share this path and differ in one flag. The dry copy sets the largest piece
 * that can be processed.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include "core/processor/ProcessorTimings.h"
#include "dsp/common/DesignUnits.h"
#include "dsp/common/NonFiniteGuard.h"
#include "dsp/dynamics/SteadyGain.h"

using DesignUnits::gainFromDecibels;
using ProcessorTimings::masterGainRampSeconds;

void ZELBasePluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processChain (buffer, false);
}

void ZELBasePluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processChain (buffer, true);
}

void ZELBasePluginAudioProcessor::processChain (juce::AudioBuffer<float>& hostBuffer, bool hostBypassed)
{
    juce::ScopedNoDenormals noDenormals;
    BusRule::setUpChannels (hostBuffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // Limited by the host's buffer and by the prepared dry copy; before dryCopy has a size, the
    // call ends below with the chain not run.
    const auto numChannels = juce::jmin (juce::jmax (1, getTotalNumOutputChannels()), hostBuffer.getNumChannels(),
                                         dryCopy.getNumChannels());
    const auto maximumBlock = dryCopy.getNumSamples();
    if (numChannels <= 0 || maximumBlock <= 0)
        return;

    const bool mainBypass = mainBypassParameter != nullptr && mainBypassParameter->get();
    const bool bypassRequested = mainBypass || hostBypassed;

    // A host that exceeds the prepared block size is served in prepared-size pieces.
    for (int start = 0; start < hostBuffer.getNumSamples(); start += maximumBlock)
    {
        // With 512 prepared samples, a host block of 1200 is handled as 512, 512 and 176.
        const auto numSamples = juce::jmin (maximumBlock, hostBuffer.getNumSamples() - start);
        // Refers to the host's own samples from start onward, so what the chain writes is already
        // the output.
        juce::AudioBuffer<float> buffer (hostBuffer.getArrayOfWritePointers(), numChannels, start, numSamples);

        inputGain.setGainLinear (mainInputParameter != nullptr ? gainFromDecibels (mainInputParameter->get()) : 1.0f);
        inputGain.setRampDurationSeconds (masterGainRampSeconds);
        outputGain.setGainLinear (mainOutputParameter != nullptr ? gainFromDecibels (mainOutputParameter->get())
                                                                 : 1.0f);
        outputGain.setRampDurationSeconds (masterGainRampSeconds);
        dryWetMixer.setWetMixProportion (currentWetProportion());

        bool hostPlaying = false;
        if (auto* head = getPlayHead())
            if (auto position = head->getPosition())
                hostPlaying = position->getIsPlaying();
        distortionSlot.dsp.setHostPlaying (hostPlaying);
        extraDistortionSlot.dsp.setHostPlaying (hostPlaying);
        timeSlot.dsp.delay.syncToHostTempo (getPlayHead());
        extraTimeSlot.dsp.delay.syncToHostTempo (getPlayHead());

        // Must come before the latency report, which counts sections from appliedOrder.
        applyOrderHandOver();
        tuner.takeHandedOverEngine();

        // The master bypass keeps the last latency; a host bypass still follows changes.
        if (! mainBypass || hostBypassed)
            reportLatencyFromAudioThread();
        timedBypass.setDelay (pendingLatency.load());

        // Non-finite input would reach the output through the mixer's dry path (0 x NaN is
        // NaN), poison the sections' states or wait in the bypass delay; it is heard as silence.
        NonFiniteGuard::zeroNonFinite (juce::dsp::AudioBlock<float> (buffer));

        // While the bypass serves the piece, the chain and both meter pushes are skipped.
        if (timedBypass.startBlock (bypassRequested))
        {
            timedBypass.processBypassed (buffer, numChannels, numSamples);
            continue;
        }

        // Taken before the input gain and mixed in after the output gain, so the dry signal
        // carries neither.
        juce::AudioBuffer<float> dry (dryCopy.getArrayOfWritePointers(), numChannels, 0, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            dry.copyFrom (channel, 0, buffer, channel, 0, numSamples);

        // Uses the delay set above, so that the dry signal lines up with the delayed wet signal in
        // the mix.
        const auto alignedDry = timedBypass.alignDry (dry, numChannels, numSamples);

        juce::dsp::AudioBlock<float> block (buffer);
        juce::dsp::ProcessContextReplacing<float> context (block);

        SteadyGain::process (inputGain, context);
        inputMeterFifo.push (buffer);
        tuner.process (context);
        mainDeEsser.process (buffer, buffer);

        for (const auto& slot : processingList)
        {
            if (slot.processor == nullptr)
                continue;
            context.isBypassed = slot.bypassed;
            slot.processor->process (context);
            // The context is shared with the output gain below, which would otherwise inherit the
            // last slot's bypass.
            context.isBypassed = false;
        }

        extraDeEsser.process (buffer, dry);
        SteadyGain::process (outputGain, context);
        dryWetMixer.mixWetSamples (block, alignedDry);

        timedBypass.finishBlock (buffer, numChannels, numSamples);

        // Metered after the mix and the bypass stage, so it shows what the host receives.
        outputMeterFifo.push (buffer);
    }
}
