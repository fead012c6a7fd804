#pragma once

#include "pitch/shift/PitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <optional>

// A shifter driven hard: a voice whose detector period drifts, jumps beyond the octave
// guard and drops out, while the wanted pitch glides, trembles, leaps by many semitones and
// runs past both ends of what can be placed.
namespace ErraticShifterRender
{
struct Case
{
    float sampleRate;
    int lookAhead;
    float formantShift;
    float preservation;
    int pitchPattern; // 0 glide and tremble, 1 leaps every few samples, 2 extremes and gaps
};

inline juce::AudioBuffer<float> render (const Case& c, int numSamples)
{
    const auto rate = (double) c.sampleRate;
    const auto longestPeriod = (int) std::lround (rate / 62.5);
    ZELaudio::PitchShifter shifter (c.sampleRate, longestPeriod, c.lookAhead, 36.0f, 440.0f);

    juce::AudioBuffer<float> output (1, numSamples);
    std::uint32_t noise = 12345u;
    double phase = 0.0;
    float heldPitch = 60.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / rate;
        noise = noise * 1664525u + 1013904223u;
        const auto random = (double) (noise >> 8) / 16777216.0; // 0 to 1

        // The sung period: a slow drift, an octave leap in the middle stretch, gaps.
        auto frequency = 180.0 + 60.0 * std::sin (2.0 * 3.141592653589793 * 0.7 * t);
        const auto stretch = (i / 4000) % 6;
        if (stretch == 3)
            frequency *= 2.0;
        const auto voiced = stretch != 5 && (i % 9000) > 300;
        phase += 2.0 * 3.141592653589793 * frequency / rate;
        auto x = 0.0;
        for (int h = 1; h <= 8; ++h)
            x += std::sin ((double) h * phase) / (double) h;
        x = voiced ? 0.3 * x : 0.02 * (random - 0.5);
        std::optional<int> period;
        if (voiced)
            period = std::max (2, std::min (longestPeriod, (int) std::lround (rate / frequency)));

        std::optional<float> pitch;
        switch (c.pitchPattern)
        {
            case 0:
                pitch = (float) (57.0 + 5.0 * std::sin (2.0 * 3.141592653589793 * 0.4 * t)
                                 + 0.6 * std::sin (2.0 * 3.141592653589793 * 6.5 * t));
                break;
            case 1:
                if (i % 23 == 0)
                    heldPitch = (float) (40.0 + 40.0 * random);
                pitch = heldPitch + (float) (0.01 * (i % 23));
                break;
            default:
                if (i % 700 < 40)
                    pitch = std::nullopt;
                else if (i % 1900 < 300)
                    pitch = 150.0f;
                else if (i % 2600 < 300)
                    pitch = -20.0f;
                else
                    pitch = (float) (50.0 + 10.0 * random);
                break;
        }

        float analysed = 0.0f;
        shifter.analyzeSample ((float) x, period, c.formantShift, analysed);
        output.setSample (0, i, shifter.synthesizeSample (pitch, c.formantShift, c.preservation));
    }
    return output;
}
} // namespace ErraticShifterRender
