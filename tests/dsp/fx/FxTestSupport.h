#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Measurements and set-ups shared by the FX effect tests.
namespace FxTest
{
// Runs the code with the standard error stream captured and returns the lines in which the
// framework reported a failed assertion (debug builds print "JUCE Assertion failure in
// <file>:<line>"; release builds have no assertions, so the result is empty there).
std::vector<std::string> juceAssertionsDuring (const std::function<void()>& code);

// Amplitude in dB of the component at one frequency over a stretch of a channel
// (Hann-windowed correlation; 0 dB is a sine of amplitude 1).
double toneLevelDb (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, double sampleRate,
                    int start, int numSamples);

// One channel of a buffer as a mono buffer.
juce::AudioBuffer<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel);

// Largest magnitude of a - b over the given stretch of one channel.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int start = 0,
                     int numSamples = -1);

// Level in dB of one channel of a relative to one channel of b over the same stretch.
double relativeRmsDb (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB,
                      int start, int numSamples);

// For an input of unit impulses every spacing samples, the arrival of each impulse in the
// output: the centroid (in samples after its impulse) of the output's magnitude in the
// window (a linearly interpolated delay of d samples puts it at d exactly) [impulse + searchStart, impulse +
// searchStart + searchLength).
std::vector<double> arrivalTimes (const juce::AudioBuffer<float>& output, int channel, int spacing, int firstImpulse,
                                  int searchStart, int searchLength);

// Runs a framework-style one-channel processor over a mono buffer in blocks.
template <typename Processor>
juce::AudioBuffer<float> runMono (Processor& processor, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        auto block = juce::dsp::AudioBlock<float> (output).getSingleChannelBlock (0).getSubBlock ((size_t) start,
                                                                                                  (size_t) length);
        processor.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    return output;
}

// The "Amp Model" choice as the FX layout builds it, standing alone.
std::unique_ptr<juce::AudioParameterChoice> makeAmpModelChoice (int index = 0);
} // namespace FxTest
