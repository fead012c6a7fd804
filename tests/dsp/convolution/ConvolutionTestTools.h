#pragma once

#include "dsp/convolution/ImpulseResponseBuffer.h"
#include "dsp/convolution/PartitionedConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

// Shared by the convolution tests: reference convolution, a block driver for the
// convolver and WAV files made in memory.
namespace ConvolutionTestTools
{
// Linear convolution of input with impulse, first input.size() samples, in double precision.
std::vector<double> referenceConvolution (const float* input, int numSamples, const float* impulse, int impulseLength);

// Decaying noise with a clear first sample, one vector per channel.
std::vector<std::vector<float>> decayingNoiseImpulse (int length, int numChannels, juce::int64 seed);

void fillImpulse (ImpulseResponseBuffer& buffer, const std::vector<std::vector<float>>& channels, double rate);

struct DriveResult
{
    juce::AudioBuffer<float> output;
    bool alwaysReady = true; // every block had all its samples at once (zero latency)
};

// Feeds input in blocks of blockSize through the convolver and collects its output.
DriveResult drive (PartitionedConvolver& convolver, const juce::AudioBuffer<float>& input, int blockSize);

// Largest |got - expected| over the channel, relative to the largest |expected|.
double relativeError (const float* got, const std::vector<double>& expected);

// A linear-PCM WAV file in memory.
juce::MemoryBlock makeWav (const juce::AudioBuffer<float>& samples, double sampleRate, int bitsPerSample);
} // namespace ConvolutionTestTools
