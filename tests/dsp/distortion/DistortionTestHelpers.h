/*
 * Turns a plain bundle of settings into a configured Distortion and measures what comes out of it.
 * Control values go in through apply, which prepare runs both before and after the preparation,
 * while the measuring functions only read a finished buffer. They check no ranges, so the stretch
 * or lag asked for must fit inside the buffers.
 */
#pragma once

#include "dsp/distortion/Distortion.h"
#include "tests/support/SectionHarness.h"

#include <cmath>

// Settings and measurements shared by the distortion tests.
namespace DistortionTest
{
struct Settings
{
    int model = Distortion::tapeModel;
    bool bypass = false;
    bool link = true;
    float driveDb = 0.0f;
    float toneDb = 0.0f;
    float output = 0.0f;
    float mix = 1.0f;
    float bias = 0.0f;
};

inline void apply (Distortion& distortion, const Settings& s)
{
    distortion.setModel (s.model);
    distortion.setBypassed (s.bypass);
    distortion.linkInOut = s.link;
    distortion.setDriveDb (s.driveDb);
    distortion.setToneDb (s.toneDb);
    distortion.setOutput (s.output);
    distortion.setMix (s.mix);
    distortion.setBias (s.bias);
}

// As the processor does: values pushed at construction, prepare, pushed again.
inline void prepare (Distortion& distortion, const Settings& s, double sampleRate = 48000.0, int blockSize = 512,
                     int numChannels = 2)
{
    apply (distortion, s);
    distortion.prepare (SectionHarness::spec (sampleRate, blockSize, numChannels));
    apply (distortion, s);
}

// Level in dB of the component at frequencyHz (a single-bin DFT over the stretch).
inline double toneLevelDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples,
                           double frequencyHz, double sampleRate)
{
    const auto* samples = buffer.getReadPointer (channel);
    double re = 0.0, im = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequencyHz * (start + i) / sampleRate;
        re += samples[start + i] * std::cos (phase);
        im += samples[start + i] * std::sin (phase);
    }
    // A sine of amplitude A over a whole number of cycles sums to A * numSamples / 2, so the
    // factor 2 / numSamples gives A back: 0.5 reads as -6.02 dB. A broken cycle lets other
    // frequencies leak in.
    const auto amplitude = 2.0 * std::sqrt (re * re + im * im) / numSamples;
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -400.0;
}

// Lag (0..maxLag) at which output best matches input, by normalised cross-correlation.
inline int bestLag (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int channel,
                    int maxLag)
{
    int best = 0;
    double bestScore = -1.0;
    const auto* in = input.getReadPointer (channel);
    const auto* out = output.getReadPointer (channel);
    // Each lag is scored over the same n samples, shortened so that out[i + lag] stays inside;
    // input must be longer than maxLag.
    const auto n = input.getNumSamples() - maxLag;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double cross = 0.0, energy = 0.0;
        for (int i = 0; i < n; ++i)
        {
            cross += in[i] * out[i + lag];
            energy += (double) out[i + lag] * out[i + lag];
        }
        // Only the output's energy is divided out, since the input's is the same at each lag; a
        // silent stretch scores 0 instead of dividing by zero.
        const auto score = energy > 0.0 ? cross / std::sqrt (energy) : 0.0;
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// Index of the largest magnitude of a channel.
inline int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* samples = buffer.getReadPointer (channel);
    // Only a strictly larger magnitude moves the index, so the first of equal peaks wins and
    // silence gives 0.
    int index = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (samples[i]) > std::abs (samples[index]))
            index = i;
    return index;
}
} // namespace DistortionTest
