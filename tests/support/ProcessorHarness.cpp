/*
 * Puts one processor through the steps of a host, for tests that need the whole plug-in. prepare
 * comes first, since process cuts its input by the block size stored there, and settle sends its
 * silence through process too. Section isolation works by submitting a one-entry order and then
 * setting bypass parameters through setParameter.
 */
#include "tests/support/ProcessorHarness.h"

#include "core/SectionId.h"

#include <gtest/gtest.h>

ProcessorHarness::ProcessorHarness() = default;

void ProcessorHarness::prepare (double rate, int block, int numInputs, int numOutputs)
{
    sampleRate = rate;
    blockSize = block;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (numInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (numOutputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

void ProcessorHarness::setParameter (const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
    {
        // An unknown id fails the running test but does not abort it.
        ADD_FAILURE() << "no parameter " << id;
        return;
    }
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float ProcessorHarness::getParameter (const juce::String& id) const
{
    if (auto* value = processor.apvts.getRawParameterValue (id))
        return value->load();
    // NaN equals nothing, so a comparison with a mistyped id's value fails.
    return std::numeric_limits<float>::quiet_NaN();
}

juce::AudioBuffer<float> ProcessorHarness::process (const juce::AudioBuffer<float>& input, bool hostBypassed)
{
    // The buffer takes the wider side of the layout: mono in and stereo out gives two channels,
    // with the input in the first and silence in the second.
    const auto channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (channels, input.getNumSamples());
    output.clear();
    for (int channel = 0; channel < juce::jmin (channels, input.getNumChannels(), processor.getTotalNumInputChannels());
         ++channel)
        output.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        // This block refers to output's own memory, so the processor writes straight into the
        // result. 1000 samples at block size 512 run as 512 and then 488.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start, length);
        if (hostBypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }
    return output;
}

void ProcessorHarness::isolateSection (int section, bool inExtraSlot)
{
    if (inExtraSlot)
    {
        // The slot's kind and presence are set before the order that names the slot is submitted.
        processor.extraProcessorType = section;
        processor.hasExtraProcessor = true;
    }
    processor.submitOrder ({ inExtraSlot ? (int) SectionId::extra : section }, false);
    bypassDeEssers();
}

void ProcessorHarness::bypassDeEssers()
{
    setParameter ("deEsserBypass", 1.0f);
    setParameter ("extraDeEssBypass", 1.0f);
}

void ProcessorHarness::settle()
{
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    process (silence);
    // Runs a pending async update right here, so no message loop has to be running.
    processor.handleUpdateNowIfNeeded();
    processor.serviceAsyncRequests();
}
