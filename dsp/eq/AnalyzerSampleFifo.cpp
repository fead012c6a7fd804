/*
 * Collects one channel's samples in fillBuffer and passes each full block to the queue. prepare
 * sets the length and must run before update, which otherwise does nothing.
 */
#include "dsp/eq/AnalyzerSampleFifo.h"

AnalyzerSampleFifo::AnalyzerSampleFifo (int channel) : channelIndex (channel) {}

void AnalyzerSampleFifo::prepare (int size)
{
    // Lowered before the buffers change and raised last, so update returns early in between.
    prepared = false;
    const auto length = juce::jmax (1, size);
    blockSize = length;

    if (fillBuffer.getNumChannels() != 1 || fillBuffer.getNumSamples() != length)
    {
        fillBuffer.setSize (1, length, false, true, false);
        fillBuffer.clear();
    }
    queue.prepare (1, length);

    fillIndex = 0;
    prepared = true;
}

void AnalyzerSampleFifo::update (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (! prepared.load() || channelIndex >= buffer.getNumChannels())
        return;

    const auto* source = buffer.getReadPointer (channelIndex);
    auto* fill = fillBuffer.getWritePointer (0);
    const auto length = fillBuffer.getNumSamples();

    for (int read = 0; read < buffer.getNumSamples();)
    {
        // Checked before copying: with length 4 and two inputs of 3, the second copies 1, queues
        // the block, then copies 2.
        if (fillIndex == length)
        {
            queue.push (fillBuffer);
            fillIndex = 0;
        }
        const auto count = juce::jmin (length - fillIndex, buffer.getNumSamples() - read);
        std::copy (source + read, source + read + count, fill + fillIndex);
        fillIndex += count;
        read += count;
    }
}
