/*
 * Builds one-channel test signals with join and silence, feeds them to a pitch detector through
 * run, and searches the answers with firstReport and countReports, where an index is also a sample
 * position in the input.
 */
#pragma once

#include "pitch/detect/PitchDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

// Runs a detector over channel 0 of a buffer and keeps its answer for every sample.
namespace DetectorRun
{
using Periods = std::vector<std::optional<int>>;

inline Periods run (ZELaudio::PitchDetector& detector, const juce::AudioBuffer<float>& input)
{
    // The detector is not reset here, so any state it holds carries over from earlier calls.
    Periods periods;
    periods.reserve ((size_t) input.getNumSamples());
    const auto* samples = input.getReadPointer (0);
    for (int i = 0; i < input.getNumSamples(); ++i)
        periods.push_back (detector.processSample (samples[i]));
    return periods;
}

// Index of the first answer at or after `from`, if any.
inline std::optional<int> firstReport (const Periods& periods, int from = 0)
{
    for (int i = juce::jmax (0, from); i < (int) periods.size(); ++i)
        if (periods[(size_t) i])
            return i;
    return std::nullopt;
}

// Counts the answers in the half-open range from `from` to `to`; a negative `to` means the end, so
// 2 and 5 check samples 2, 3 and 4.
inline int countReports (const Periods& periods, int from = 0, int to = -1)
{
    const auto end = to < 0 ? (int) periods.size() : juce::jmin (to, (int) periods.size());
    int count = 0;
    for (int i = juce::jmax (0, from); i < end; ++i)
        count += periods[(size_t) i] ? 1 : 0;
    return count;
}

// Concatenates buffers (channel 0) into one.
inline juce::AudioBuffer<float> join (std::initializer_list<juce::AudioBuffer<float>> parts)
{
    int total = 0;
    for (const auto& part : parts)
        total += part.getNumSamples();
    juce::AudioBuffer<float> result (1, total);
    int position = 0;
    for (const auto& part : parts)
    {
        result.copyFrom (0, position, part, 0, 0, part.getNumSamples());
        position += part.getNumSamples();
    }
    return result;
}

inline juce::AudioBuffer<float> silence (int numSamples)
{
    // A new AudioBuffer holds uninitialised samples, so the clear is what makes it silent.
    juce::AudioBuffer<float> buffer (1, numSamples);
    buffer.clear();
    return buffer;
}
} // namespace DetectorRun
