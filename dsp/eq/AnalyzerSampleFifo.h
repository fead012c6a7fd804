#pragma once

#include "core/Fifo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Regroups one channel of the blocks the EQ hands it into blocks of a fixed length and
// queues up to 29 of them for the spectrum analyser.
//
// Threads: prepare runs while no audio is processed; update is the producer (audio
// thread); getNumCompleteBuffersAvailable and getAudioBuffer are the consumer (message
// thread). The block size and the prepared flag may be read from any thread.
class AnalyzerSampleFifo
{
public:
    static constexpr int numSlots = 30;

    explicit AnalyzerSampleFifo (int channelIndex);

    // blockSize >= 1: the length of every queued block (the host's maximum block size).
    void prepare (int blockSize);

    // Appends the samples of the chosen channel of buffer; a completed block is queued
    // when the next sample arrives, or dropped when the queue is full.
    void update (const juce::AudioBuffer<float>& buffer) noexcept;

    int getNumCompleteBuffersAvailable() const { return queue.getNumAvailableForReading(); }

    // Copies the oldest queued block into destination; false when none is ready.
    bool getAudioBuffer (juce::AudioBuffer<float>& destination) { return queue.pull (destination); }

    int getBlockSize() const { return blockSize.load(); }
    bool isPrepared() const { return prepared.load(); }
    int getChannelIndex() const { return channelIndex; }

private:
    const int channelIndex;
    int fillIndex = 0;
    Fifo<juce::AudioBuffer<float>, numSlots> queue;
    juce::AudioBuffer<float> fillBuffer;
    std::atomic<bool> prepared { false };
    std::atomic<int> blockSize { 0 };

    JUCE_DECLARE_NON_COPYABLE (AnalyzerSampleFifo)
};
