#pragma once

// Stereo room responses: early reflections from an image-source model of a rectangular
// room (two ears), plus a decaying, decorrelated noise tail whose highs die faster than
// its lows.
#include <cstdint>
#include <vector>

struct RoomCharacter
{
    const char* name;
    double size[3];   // room, metres
    double source[3]; // metres from the corner
    double listener[3];
    double wallReflection;   // pressure reflection factor per bounce
    double wallBrightness;   // share of the bandwidth kept per bounce
    double decayLowSeconds;  // RT60 below about 1 kHz
    double decayHighSeconds; // RT60 above it
    double tailLevel;        // tail RMS at its onset, relative to the direct sound
    double lowCutHz, highCutHz;
    double peak;         // peak of the file, full scale
    int quietLeadFrames; // near-silent frames before the direct sound
    std::uint32_t seed;
};

// numFrames stereo frames at sampleRate; both channels peak-normalised together.
std::vector<std::vector<double>> renderRoom (const RoomCharacter& room, double sampleRate, int numFrames);
