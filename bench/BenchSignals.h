#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// Signals the bench cases share.
namespace BenchSignals
{
// A sung-vowel-like tone gliding between 110 and 440 Hz and back every 8 s, with a
// 5.5 Hz vibrato of a semitone and a short breath every 2 s.
inline std::vector<float> voiceLikeGlide (double sampleRate, int numSamples)
{
    std::vector<float> signal ((size_t) numSamples);
    const auto twoPi = 2.0 * 3.14159265358979323846;
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto cycle = std::fmod (t, 8.0) / 4.0; // 0 to 2
        const auto semitones = 24.0 * (cycle < 1.0 ? cycle : 2.0 - cycle);
        const auto vibrato = 0.5 * std::sin (twoPi * 5.5 * t);
        const auto f0 = 110.0 * std::pow (2.0, (semitones + vibrato) / 12.0);
        phase = std::fmod (phase + twoPi * f0 / sampleRate, twoPi);

        double value = 0.0;
        for (int h = 1; h <= 16; ++h)
        {
            const auto x = (h * f0 - 700.0) / 300.0; // one broad formant
            value += (0.05 + 1.0 / (1.0 + x * x)) / h * std::sin (h * phase);
        }
        const auto breath = std::fmod (t, 2.0) > 1.9 ? 0.0 : 1.0;
        signal[(size_t) i] = (float) (0.2 * breath * value);
    }
    return signal;
}

// The next block of a looped signal into a stereo buffer, the right channel 2 dB lower.
inline void nextStereoBlock (const std::vector<float>& signal, size_t& position, float* left, float* right,
                             int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = signal[position];
        left[i] = x;
        right[i] = 0.8f * x;
        position = (position + 1) % signal.size();
    }
}

// Uniform noise, each sample scale * (x - 0.5) for x in [0, 1), channel after channel
// from one seeded generator.
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed, float scale = 0.25f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, scale * (random.nextFloat() - 0.5f));
    return buffer;
}

// The next block of a looped source into every channel of block, from position on.
inline void nextBlock (const juce::AudioBuffer<float>& source, int& position, juce::AudioBuffer<float>& block)
{
    for (int done = 0; done < block.getNumSamples();)
    {
        const auto length = juce::jmin (block.getNumSamples() - done, source.getNumSamples() - position);
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.copyFrom (channel, done, source, channel, position, length);
        done += length;
        position = (position + length) % source.getNumSamples();
    }
}
} // namespace BenchSignals
