#pragma once

#include <atomic>

// One band of the EQ: written from parameter callbacks (or by an owner that uses the EQ as
// a filter bank), read once per block on the audio thread.
struct EQBand
{
    EQBand (float frequencyHz, float gainDb, float q) : frequency (frequencyHz), gain (gainDb), Q (q) {}

    std::atomic<float> frequency; // Hz
    std::atomic<float> gain;      // dB
    std::atomic<float> Q;
};
