#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <memory>
#include <optional>

// Shared parts of the time section's tests: a play head that reports what a test asks,
// the delay's note-value parameter, and measurements of reverb decay and echoes.
namespace TimeTest
{
// Reports a position with the given tempo; without a position, or with a position that
// carries no tempo, when asked.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    bool hasPosition = true;
    std::optional<double> bpm;
};

// A stand-alone "Delay Sync Times" parameter (12 note values, beat-count texts) set to index.
std::unique_ptr<juce::AudioParameterChoice> makeSyncChoice (int index);

// Reverb time in seconds: the energy of both channels integrated backwards (Schroeder),
// a line fitted to its level between -10 and -35 dB, extended to 60 dB.
double reverbTimeSeconds (const juce::AudioBuffer<float>& response, double sampleRate);

// Processes input in blocks of blockSize, the way SectionHarness::processInBlocks does,
// and calls change (when given) just before the sample changeAt; blocks restart there.
juce::AudioBuffer<float> processWithChange (juce::dsp::ProcessorBase& processor, const juce::AudioBuffer<float>& input,
                                            int blockSize, int changeAt, const std::function<void()>& change);

// The input of a test with a stretch of signal replaced: samples [start, start + length)
// of every channel set to value.
void setSamples (juce::AudioBuffer<float>& buffer, int start, int length, float value);

// RMS of a stretch over both channels (or the one), dB; -200 for silence.
float rmsDbAll (const juce::AudioBuffer<float>& buffer, int start, int numSamples);
} // namespace TimeTest
