/*
 * Shared constants, level conversions, test signals and measurements for the dynamics tests, plus
 * a way to set up and run a compressor. A test fills in a settings struct, passes it to configure,
 * which also prepares the compressor, and only then calls run. The default block size is the same
 * in both, so it stays within what was prepared.
 */
#pragma once

#include "dsp/dynamics/ZELCompressor.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <cmath>

// Signals and measurements for the compressor and de-esser tests.
namespace DynamicsTestSupport
{
using TestSignals::bitIdentical;
constexpr double rate = 48000.0;
constexpr int maximumBlock = 512;

inline float amplitudeOf (float levelDb)
{
    return std::pow (10.0f, levelDb / 20.0f);
}

// Zero has no finite level, so anything not above zero reads as -300 dB, which keeps later
// comparisons finite.
inline float toDb (double amplitude)
{
    return amplitude > 0.0 ? (float) (20.0 * std::log10 (amplitude)) : -300.0f;
}

// A constant signal (a step from the first sample) at the given level.
inline juce::AudioBuffer<float> constant (float levelDb, int numSamples, int numChannels = 1)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), amplitudeOf (levelDb), numSamples);
    return buffer;
}

// RMS over the tail only, once the gain has had time to settle; 480 samples are 10 ms at 48 kHz.
// The buffer must hold at least lastSamples.
inline float levelAtEndDb (const juce::AudioBuffer<float>& buffer, int channel = 0, int lastSamples = 480)
{
    return TestSignals::rmsDb (buffer, channel, buffer.getNumSamples() - lastSamples, lastSamples);
}

// Amplitude of one frequency over a stretch (single-bin DFT over whole cycles).
inline float amplitudeAtHz (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples,
                            double frequencyHz, double sampleRate = rate)
{
    // Trimming to whole cycles keeps other parts of the signal from leaking in through a cut
    // cycle: 1000 Hz over 500 samples at 48 kHz gives 10 cycles, so 480 samples are used. The
    // stretch must hold at least one cycle, as the length is a divisor.
    const auto cycles = std::floor (numSamples * frequencyHz / sampleRate);
    const auto length = (int) std::round (cycles * sampleRate / frequencyHz);
    const auto* data = buffer.getReadPointer (channel, start);
    double re = 0.0, im = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate;
        re += data[i] * std::cos (phase);
        im += data[i] * std::sin (phase);
    }
    // A sine of amplitude A correlates to A times length / 2, hence the factor of two.
    return (float) (2.0 * std::sqrt (re * re + im * im) / length);
}

// The sum takes its shape from a, so b needs at least as many channels and samples.
inline juce::AudioBuffer<float> mix (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> sum (a);
    for (int channel = 0; channel < sum.getNumChannels(); ++channel)
        sum.addFrom (channel, 0, b, channel, 0, sum.getNumSamples());
    return sum;
}


// The compressor settings a test starts from: no make-up, no tone, full mix.
struct CompressorSetup
{
    int style = 0;
    float thresholdDb = -30.0f;
    float rangeDb = -std::numeric_limits<float>::infinity();
    int timeMode = ZELCompressor::slowTimeConstants;
    bool autoMakeup = false;
    float mix = 1.0f;
    float toneDb = 0.0f;
};

inline void configure (ZELCompressor& compressor, const CompressorSetup& setup, double sampleRate = rate,
                       int channels = 1, int block = maximumBlock)
{
    compressor.setStyle (setup.style);
    compressor.setThreshold (setup.thresholdDb);
    compressor.setRange (setup.rangeDb);
    compressor.setTimeConstantMode (setup.timeMode);
    compressor.autoMakeup = setup.autoMakeup;
    compressor.setMix (setup.mix);
    compressor.setTone (setup.toneDb);
    compressor.prepare (SectionHarness::spec (sampleRate, block, channels));
}

inline juce::AudioBuffer<float> run (ZELCompressor& compressor, const juce::AudioBuffer<float>& input,
                                     int blockSize = maximumBlock)
{
    return SectionHarness::processInBlocks (compressor, input, blockSize);
}
} // namespace DynamicsTestSupport
