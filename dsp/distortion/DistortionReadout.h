#pragma once

#include "dsp/distortion/Distortion.h"

// What a distortion view shows of its section: the settings as handed over and the
// oversampler's latency. Read from atomics on any thread.
struct DistortionReadout
{
    std::array<float, numDistortionParameters> settings {};
    float oversamplingLatencySamples = 0.0f;

    static DistortionReadout read (const Distortion& distortion)
    {
        return { distortion.appliedSettings.readAll(), distortion.getOversamplingLatencySamples() };
    }
};
