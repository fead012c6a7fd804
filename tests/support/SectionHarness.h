#pragma once

#include <juce_dsp/juce_dsp.h>

// Drives a section processor the way the chain does: prepared, then fed block by block.
namespace SectionHarness
{
inline juce::dsp::ProcessSpec spec (double sampleRate, int maximumBlockSize, int numChannels)
{
    return { sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) numChannels };
}

// Processes input in place-copies of blockSize samples (the last block may be shorter)
// and returns the output. The processor must already be prepared for blockSize.
inline juce::AudioBuffer<float> processInBlocks (juce::dsp::ProcessorBase& processor,
                                                 const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (output);
        auto sub = block.getSubBlock ((size_t) start, (size_t) length);
        juce::dsp::ProcessContextReplacing<float> context (sub);
        processor.process (context);
    }
    return output;
}
} // namespace SectionHarness
