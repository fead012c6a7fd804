/*
 * Delays audio in place through one ring per channel: a block is written at the write index and
 * read back from delaySamples earlier. prepare sizes the ring for one full block plus the delay,
 * and each processed block moves the shared write index on by its length.
 */
#include "dsp/dynamics/Delay.h"

#include "dsp/dynamics/LookAheadTime.h"

void Delay::setDelayTime (double seconds)
{
    delayTimeSeconds = seconds;
    prepare (spec);
}

void Delay::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    delaySamples = LookAheadTime::samplesFor (delayTimeSeconds, spec.sampleRate);

    const auto channels = (int) spec.numChannels;
    // The extra block keeps new samples from overwriting unread ones: blocks of 512 with a delay
    // of 240 need 752 slots.
    const auto length = (int) spec.maximumBlockSize + delaySamples;
    if (ring.getNumChannels() != channels || ring.getNumSamples() != length)
        ring.setSize (channels, length);
    ring.clear();
    writeIndex = 0;
}

void Delay::clear() noexcept
{
    ring.clear();
    writeIndex = 0;
}

void Delay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;

    auto& block = context.getOutputBlock();
    const auto length = ring.getNumSamples();
    const auto n = (int) block.getNumSamples();
    const auto channels = juce::jmin ((int) block.getNumChannels(), ring.getNumChannels());
    if (length <= 0 || n <= 0 || n > length)
        return;

    const auto write = ((writeIndex % length) + length) % length;
    // With length 752, writeIndex 100 and a delay of 240 the read starts at slot 612, so 140
    // samples come from the end and the rest from slot 0.
    const auto read = (((writeIndex - delaySamples) % length) + length) % length;
    const auto firstWrite = juce::jmin (n, length - write);
    const auto firstRead = juce::jmin (n, length - read);

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel);
        auto* history = ring.getWritePointer (channel);

        // Written before the read, because a delay shorter than the block returns samples of this
        // same block.
        std::memcpy (history + write, samples, sizeof (float) * (size_t) firstWrite);
        std::memcpy (history, samples + firstWrite, sizeof (float) * (size_t) (n - firstWrite));

        std::memcpy (samples, history + read, sizeof (float) * (size_t) firstRead);
        std::memcpy (samples + firstRead, history, sizeof (float) * (size_t) (n - firstRead));
    }

    writeIndex = (writeIndex + n) % length;
}
