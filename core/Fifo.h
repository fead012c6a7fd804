#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Copies a value into or out of a queue slot without allocating when the slot already
// has room: audio buffers keep their storage, order lists reuse their capacity.
template <typename T>
struct FifoSlotCopy
{
    static void copy (T& destination, const T& source) { destination = source; }
};

template <typename Sample>
struct FifoSlotCopy<juce::AudioBuffer<Sample>>
{
    static void copy (juce::AudioBuffer<Sample>& destination, const juce::AudioBuffer<Sample>& source)
    {
        destination.makeCopyOf (source, true);
    }
};

template <typename Element>
struct FifoSlotCopy<std::vector<Element>>
{
    static void copy (std::vector<Element>& destination, const std::vector<Element>& source)
    {
        destination.assign (source.begin(), source.end());
    }
};

// Lock-free single-producer single-consumer queue of a fixed number of slots.
// At most Capacity - 1 values wait at once.
template <typename T, int Capacity>
class Fifo
{
public:
    static_assert (Capacity >= 2, "a queue needs at least two slots");

    // Producer thread. Drops the value and returns false when no slot is free.
    bool push (const T& value)
    {
        auto scope = fifo.write (1);
        if (scope.blockSize1 < 1)
            return false;
        FifoSlotCopy<T>::copy (slots[(size_t) scope.startIndex1], value);
        return true;
    }

    // Consumer thread. Copies the oldest waiting value out; false when nothing waits.
    bool pull (T& value)
    {
        auto scope = fifo.read (1);
        if (scope.blockSize1 < 1)
            return false;
        FifoSlotCopy<T>::copy (value, slots[(size_t) scope.startIndex1]);
        return true;
    }

    int getNumAvailableForReading() const { return fifo.getNumReady(); }
    int getAvailableSpace() const { return fifo.getFreeSpace(); }

    // Message thread, while neither end runs: sizes both slot buffers and clears them.
    template <typename U = T>
    std::enable_if_t<std::is_same_v<U, juce::AudioBuffer<float>>> prepare (int numChannels, int numSamples)
    {
        for (auto& buffer : slots)
        {
            if (buffer.getNumChannels() != numChannels || buffer.getNumSamples() != numSamples)
                buffer.setSize (numChannels, numSamples, false, true, false);
            buffer.clear();
        }
    }

    // Gives every list slot room for the given number of places, so copies never allocate.
    template <typename U = T>
    std::enable_if_t<std::is_same_v<U, std::vector<typename U::value_type>>> reserve (size_t places)
    {
        for (auto& list : slots)
            list.reserve (places);
    }

private:
    std::array<T, (size_t) Capacity> slots {};
    juce::AbstractFifo fifo { Capacity };
};
